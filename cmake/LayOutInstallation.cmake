# Lays out the program directory of a working installation. Run at every build; it creates
# what is missing and never overwrites configuration or data that is already there.
#
# Inputs: PROGRAM_DIR, MAP_DIR, MODULE_DIR, DATA_DIR, SOURCE_DIR.

set(DATABASE_DIR "${DATA_DIR}/Banco de Dados")
set(EXAMS_DIR "${DATA_DIR}/EXAMES")
set(REPORTS_DIR "${DATA_DIR}/LAUDOS")
set(EXAMPLES_DIR "${DATA_DIR}/EXEMPLOS")

file(MAKE_DIRECTORY
  "${PROGRAM_DIR}" "${MAP_DIR}" "${MODULE_DIR}" "${DATA_DIR}"
  "${DATABASE_DIR}" "${DATA_DIR}/Calibração" "${EXAMS_DIR}" "${REPORTS_DIR}" "${EXAMPLES_DIR}")

# Help pages belong to the program, not to the data: they follow the sources.
file(COPY "${SOURCE_DIR}/ajuda/" DESTINATION "${PROGRAM_DIR}/ajuda")

set(INI "${PROGRAM_DIR}/ORVIA.INI")
if(NOT EXISTS "${INI}")
  # A fresh installation drives the virtual instrument (device model 2). Its telecentric
  # camera sees 0.024 mm of the eye per image pixel; z0 places the apex of the ring cone
  # 120 mm in front of the corneal vertex, so that on a 7.8 mm cornea the sixteen rings
  # reflect from 0.46 to 4.15 mm off the apex (19 to 173 pixels from the ring centre).
  # ULTIMACALIB is filled by the installation's calibration (tools/calibrate-installation),
  # which runs next and writes the moment it calibrates.
  set(CRLF "\r\n")
  string(CONCAT TEXT
    "[ORVIA]${CRLF}"
    "TIPO=2${CRLF}"
    "FATORCORRECAO=0.024${CRLF}"
    "z0=-120${CRLF}"
    "${CRLF}"
    "[DIRETORIOS]${CRLF}"
    "DIRCT=${DATA_DIR}${CRLF}"
    "BANCODADOS=${DATABASE_DIR}${CRLF}"
    "EXAMES=${EXAMS_DIR}${CRLF}"
    "EXEMPLOS=${EXAMPLES_DIR}${CRLF}"
    "LAUDOS=${REPORTS_DIR}${CRLF}"
    "${CRLF}"
    "[BACKUP]${CRLF}"
    "MODULO=${MODULE_DIR}/Backup.so${CRLF}"
    "AUTO=0${CRLF}"
    "AUTO_OP1_1=5${CRLF}"
    "AUTO_OP1_2=0${CRLF}"
    "AUTO_OP2=200${CRLF}"
    "${CRLF}"
    "[MODULOS]${CRLF}"
    "DIGITALIZACAO=${MODULE_DIR}/Captor.so${CRLF}"
    "PROCESSAMENTO=${MODULE_DIR}/Processamento.so${CRLF}"
    "DIGITALIZACAO_ORTO=${CRLF}"
    "PROCESSAMENTO_ORTO=${CRLF}"
    "DIRMAPAS=${MAP_DIR}${CRLF}"
    "ULTIMACALIB=${CRLF}"
    "${CRLF}"
    "[CLINICA]${CRLF}"
    "Nome=${CRLF}"
    "Endereco=${CRLF}"
    "Telefone=${CRLF}"
    "Opt1=0${CRLF}"
    "Opt2=0${CRLF}"
    "Opt3=0${CRLF}"
    "${CRLF}"
    "[OPCOES]${CRLF}"
    "DICAS=0${CRLF}")
  file(WRITE "${INI}" "${TEXT}")
  message(STATUS "Created ${INI}")
endif()

# The backup's medium file: the destination directory is chosen in the backup dialog (or given
# to orvia-cli); the first medium is number 1.
set(BACKUP_INI "${DATA_DIR}/BackUp.ini")
if(NOT EXISTS "${BACKUP_INI}")
  set(CRLF "\r\n")
  string(CONCAT TEXT
    "[BACKUP]${CRLF}"
    "TipoBkp=ZIP${CRLF}"
    "Destino=${CRLF}"
    "DiscoAtual=1${CRLF}"
    "ArquivoAtual=1${CRLF}"
    "NumArquivos=0${CRLF}"
    "NumArquivosLau=0${CRLF}"
    "NumExamDisco=0${CRLF}"
    "NumLauDisco=0${CRLF}")
  file(WRITE "${BACKUP_INI}" "${TEXT}")
  message(STATUS "Created ${BACKUP_INI}")
endif()

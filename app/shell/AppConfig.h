// The settings of "ORVIA.INI" in the program directory, read once at start-up.
#pragma once

#include "Dialect.h"
#include "ExamTypes.h"

#include <QDateTime>

#include <string>

namespace orvia {

class IniFile;

inline constexpr const char *kConfigFileName = "ORVIA.INI";

// Device model codes of "TIPO".
enum DeviceModel { kModelElmir = 0, kModelOrvia = 1, kModelVirta = 2, kModelSandor = 3 };

struct AppConfig {
    // [ORVIA]
    int model = 0;                  // TIPO
    double correctionFactor = 0.0;  // FATORCORRECAO: millimetres per camera-image pixel
    double z0 = 0.0;                // axial offset of the ring target, mm
    // [DIRETORIOS]
    std::string dataDir;      // DIRCT
    std::string databaseDir;  // BANCODADOS
    std::string examsDir;     // EXAMES
    std::string examplesDir;  // EXEMPLOS
    std::string reportsDir;   // LAUDOS
    // [BANCO]: where the records live, TIPO (SQLITE, the default, or POSTGRESQL), HOST, PORTA
    // (5432), NOME, USUARIO; its directory is BANCODADOS. No password: ~/.pgpass or PGPASSFILE.
    records::DatabaseSettings database;
    // [BACKUP]
    std::string backupModule;  // MODULO
    int backupAuto = 0;        // AUTO: 0 never, 1 by period, 2 by number of exams
    int backupPeriodLength = 0;  // AUTO_OP1_1
    int backupPeriodUnit = 0;    // AUTO_OP1_2: 0 days, 1 months
    int backupExamCount = 0;     // AUTO_OP2
    // [MODULOS]
    std::string captureModule;         // DIGITALIZACAO
    std::string processingModule;      // PROCESSAMENTO
    std::string captureModuleOrto;     // DIGITALIZACAO_ORTO (kept, unused)
    std::string processingModuleOrto;  // PROCESSAMENTO_ORTO (kept, unused)
    std::string mapDir;                // DIRMAPAS
    std::string lastCalibrationText;   // ULTIMACALIB as written
    QDateTime lastCalibration;         // its value; invalid when it did not parse
    // [CLINICA] (kept; the reports use the clinic's own file)
    std::string clinicName;
    std::string clinicAddress;
    std::string clinicPhone;
    int clinicOpt1 = 0;
    int clinicOpt2 = 0;
    int clinicOpt3 = 0;
    // [OPCOES]
    int showTips = 0;  // DICAS

    // Built from TIPO, FATORCORRECAO and z0 as soon as they are read.
    DeviceParams deviceParams{0.0, 0.0, 0.0};
};

// Reads every key in file order into `config`, missing keys at their defaults. When
// "ULTIMACALIB" is no valid date and time, throws ConversionError; the keys read before it
// are in `config` and the ones after it keep their defaults.
void ReadAppConfig(const IniFile &ini, AppConfig &config);

}  // namespace orvia

/*
 * Fills an AppConfig from the INI file section by section, taking each key's default when it is
 * absent. It also derives the device parameters and the parsed calibration date from the raw
 * values as it goes.
 */
#include "AppConfig.h"

#include "DatabaseConfig.h"
#include "IniFile.h"
#include "ProcessFormats.h"

namespace orvia {

void ReadAppConfig(const IniFile &ini, AppConfig &c) {
    c.model = ini.ReadInteger("ORVIA", "TIPO", 0);
    c.correctionFactor = ini.ReadFloat("ORVIA", "FATORCORRECAO", 0.0);
    c.z0 = ini.ReadFloat("ORVIA", "z0", 0.0);
    // Built right after its three inputs, so it is already set if a later read throws; the model
    // code is passed as a double, so TIPO 2 becomes 2.0.
    c.deviceParams = DeviceParams{static_cast<double>(c.model), c.correctionFactor, c.z0};

    c.dataDir = ini.ReadString("DIRETORIOS", "DIRCT", "");
    c.databaseDir = ini.ReadString("DIRETORIOS", "BANCODADOS", "");
    c.examsDir = ini.ReadString("DIRETORIOS", "EXAMES", "");
    c.examplesDir = ini.ReadString("DIRETORIOS", "EXEMPLOS", "");
    c.reportsDir = ini.ReadString("DIRETORIOS", "LAUDOS", "");

    // The [BANCO] settings come from the same file, read by the records code.
    c.database = records::ReadDatabaseSettings(ini);

    c.backupModule = ini.ReadString("BACKUP", "MODULO", "");
    // AUTO picks the rule. With 1, AUTO_OP1_1 and AUTO_OP1_2 give the period: 3 and 1 mean every
    // three months. With 2, AUTO_OP2 gives the exam count.
    c.backupAuto = ini.ReadInteger("BACKUP", "AUTO", 0);
    c.backupPeriodLength = ini.ReadInteger("BACKUP", "AUTO_OP1_1", 0);
    c.backupPeriodUnit = ini.ReadInteger("BACKUP", "AUTO_OP1_2", 0);
    c.backupExamCount = ini.ReadInteger("BACKUP", "AUTO_OP2", 0);

    c.captureModule = ini.ReadString("MODULOS", "DIGITALIZACAO", "");
    c.processingModule = ini.ReadString("MODULOS", "PROCESSAMENTO", "");
    c.captureModuleOrto = ini.ReadString("MODULOS", "DIGITALIZACAO_ORTO", "");
    c.processingModuleOrto = ini.ReadString("MODULOS", "PROCESSAMENTO_ORTO", "");
    c.mapDir = ini.ReadString("MODULOS", "DIRMAPAS", "");
    c.lastCalibrationText = ini.ReadString("MODULOS", "ULTIMACALIB", "");
    // If the text is no valid date and time, the header's ConversionError comes from here; the
    // [CLINICA] and [OPCOES] keys below then keep their defaults.
    c.lastCalibration = ParseDateTimeText(QString::fromStdString(c.lastCalibrationText));

    c.clinicName = ini.ReadString("CLINICA", "Nome", "");
    c.clinicAddress = ini.ReadString("CLINICA", "Endereco", "");
    c.clinicPhone = ini.ReadString("CLINICA", "Telefone", "");
    c.clinicOpt1 = ini.ReadInteger("CLINICA", "Opt1", 0);
    c.clinicOpt2 = ini.ReadInteger("CLINICA", "Opt2", 0);
    c.clinicOpt3 = ini.ReadInteger("CLINICA", "Opt3", 0);

    c.showTips = ini.ReadInteger("OPCOES", "DICAS", 0);
}

}  // namespace orvia

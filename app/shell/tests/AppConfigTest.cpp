/*
 * Tests how ReadAppConfig fills an AppConfig from the INI sections, which keys fall back to
 * defaults, and what a calibration date that fails to parse does. Such a date throws
 * ConversionError, but the keys read before it stay set and the ones read after it stay at their
 * defaults. The [BANCO] section is read before the date, wherever it sits in the file. The last
 * test checks the day-first date-time text used for these values.
 */
#include "AppConfig.h"
#include "Errors.h"
#include "IniFile.h"
#include "ProcessFormats.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace orvia {
namespace {

TEST(AppConfig, ReadsEveryKey) {
    testing::TempDir dir;
    // The file uses CRLF line ends and sets every key ReadAppConfig reads, so a key it drops or
    // puts in the wrong field shows up in one of the checks below.
    IniFile ini(dir.Write("ORVIA.INI",
                          "[ORVIA]\r\nTIPO=2\r\nFATORCORRECAO=0.024\r\nz0=-110\r\n"
                          "[DIRETORIOS]\r\nDIRCT=/d\r\nBANCODADOS=/d/Banco de Dados\r\nEXAMES=/d/EXAMES\r\n"
                          "EXEMPLOS=/d/EXEMPLOS\r\nLAUDOS=/d/LAUDOS\r\n"
                          "[BACKUP]\r\nMODULO=/m/Backup.so\r\nAUTO=1\r\nAUTO_OP1_1=15\r\nAUTO_OP1_2=1\r\nAUTO_OP2=30\r\n"
                          "[MODULOS]\r\nDIGITALIZACAO=/m/Captor.so\r\nPROCESSAMENTO=/m/Processamento.so\r\n"
                          "DIGITALIZACAO_ORTO=/o/c\r\nPROCESSAMENTO_ORTO=/o/p\r\nDIRMAPAS=/mapas\r\n"
                          "ULTIMACALIB=05/03/2026 14:07:09\r\n"
                          "[CLINICA]\r\nNome=Clínica Visão\r\nEndereco=Rua A, 10\r\nTelefone=(11) 5555-0000\r\n"
                          "Opt1=1\r\nOpt2=0\r\nOpt3=1\r\n[OPCOES]\r\nDICAS=1\r\n"));
    AppConfig c;
    ReadAppConfig(ini, c);
    EXPECT_EQ(c.model, 2);
    EXPECT_DOUBLE_EQ(c.correctionFactor, 0.024);
    EXPECT_DOUBLE_EQ(c.z0, -110.0);
    // deviceParams repeats TIPO, FATORCORRECAO and z0 as doubles, so TIPO=2 reads back as 2.0
    // there.
    EXPECT_DOUBLE_EQ(c.deviceParams.model, 2.0);
    EXPECT_DOUBLE_EQ(c.deviceParams.correctionFactor, 0.024);
    EXPECT_DOUBLE_EQ(c.deviceParams.z0, -110.0);
    EXPECT_EQ(c.databaseDir, "/d/Banco de Dados");
    EXPECT_EQ(c.examsDir, "/d/EXAMES");
    EXPECT_EQ(c.examplesDir, "/d/EXEMPLOS");
    EXPECT_EQ(c.reportsDir, "/d/LAUDOS");
    // dataDir comes from DIRCT.
    EXPECT_EQ(c.dataDir, "/d");
    EXPECT_EQ(c.backupModule, "/m/Backup.so");
    EXPECT_EQ(c.backupAuto, 1);
    EXPECT_EQ(c.backupPeriodLength, 15);
    EXPECT_EQ(c.backupPeriodUnit, 1);
    EXPECT_EQ(c.backupExamCount, 30);
    EXPECT_EQ(c.captureModule, "/m/Captor.so");
    EXPECT_EQ(c.processingModule, "/m/Processamento.so");
    EXPECT_EQ(c.captureModuleOrto, "/o/c");
    EXPECT_EQ(c.processingModuleOrto, "/o/p");
    EXPECT_EQ(c.mapDir, "/mapas");
    EXPECT_EQ(c.lastCalibration, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(c.clinicName, "Clínica Visão");
    EXPECT_EQ(c.clinicAddress, "Rua A, 10");
    EXPECT_EQ(c.clinicPhone, "(11) 5555-0000");
    EXPECT_EQ(c.clinicOpt1, 1);
    EXPECT_EQ(c.clinicOpt3, 1);
    EXPECT_EQ(c.showTips, 1);
    EXPECT_EQ(c.database.backend, records::Backend::SQLite);  // no [BANCO]: the table files
    EXPECT_EQ(c.database.directory, "/d/Banco de Dados");
}

// [BANCO] names the records' engine; anything but POSTGRESQL keeps the table files, and the
// server's settings are read whatever the engine.
TEST(AppConfig, TheDatabaseSectionChoosesTheBackend) {
    testing::TempDir dir;
    struct Case {
        const char *section;
        records::Backend backend;
        const char *host, *name, *user;
        int port;
    };
    // Each case gives the [BANCO] text, then the expected backend, host, name, user and port. The
    // second case shows that TIPO is matched ignoring case and surrounding spaces, a missing PORTA
    // gives 5432, and the last case has no [BANCO] at all.
    const Case cases[] = {
        {"[BANCO]\r\nTIPO=POSTGRESQL\r\nHOST=servidor.clinica\r\nPORTA=6543\r\nNOME=orvia\r\nUSUARIO=recepcao\r\n",
         records::Backend::PostgreSQL, "servidor.clinica", "orvia", "recepcao", 6543},
        {"[BANCO]\r\nTIPO= postgresql \r\nHOST=/var/run/postgresql\r\nNOME=x\r\n", records::Backend::PostgreSQL,
         "/var/run/postgresql", "x", "", 5432},
        {"[BANCO]\r\nTIPO=SQLITE\r\nHOST=h\r\n", records::Backend::SQLite, "h", "", "", 5432},
        {"[BANCO]\r\nTIPO=ORACLE\r\n", records::Backend::SQLite, "", "", "", 5432},
        {"", records::Backend::SQLite, "", "", "", 5432},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.section);
        // BANCODADOS must become the directory whatever the backend. A valid ULTIMACALIB follows
        // so that the read completes without throwing.
        IniFile ini(dir.Write("ORVIA.INI", std::string("[DIRETORIOS]\r\nBANCODADOS=/b\r\n") + c.section +
                                               "[MODULOS]\r\nULTIMACALIB=01/01/2026\r\n"));
        AppConfig config;
        ReadAppConfig(ini, config);
        EXPECT_EQ(config.database.backend, c.backend);
        EXPECT_EQ(config.database.host, c.host);
        EXPECT_EQ(config.database.port, c.port);
        EXPECT_EQ(config.database.name, c.name);
        EXPECT_EQ(config.database.user, c.user);
        EXPECT_EQ(config.database.directory, "/b");
    }
    // A calibration date that does not parse leaves the later keys at their defaults, never the
    // records' place: a workstation of a clinic must not fall back to files of its own.
    IniFile ini(dir.Write("ORVIA.INI", "[MODULOS]\r\nULTIMACALIB=ontem\r\n[BANCO]\r\nTIPO=POSTGRESQL\r\nNOME=orvia\r\n"));
    AppConfig config;
    // [BANCO] follows [MODULOS] in this file, yet the backend and name are already set when the
    // date throws.
    EXPECT_THROW(ReadAppConfig(ini, config), ConversionError);
    EXPECT_EQ(config.database.backend, records::Backend::PostgreSQL);
    EXPECT_EQ(config.database.name, "orvia");
}

// A key that is absent, or whose number does not parse, keeps the AppConfig default of zero or
// empty. ULTIMACALIB is present because the read throws without it.
TEST(AppConfig, MissingKeysTakeTheirDefaults) {
    testing::TempDir dir;
    IniFile ini(dir.Write("ORVIA.INI", "[MODULOS]\r\nULTIMACALIB=01/01/2026\r\n[ORVIA]\r\nFATORCORRECAO=abc\r\n"));
    AppConfig c;
    ReadAppConfig(ini, c);
    EXPECT_EQ(c.model, 0);
    EXPECT_DOUBLE_EQ(c.correctionFactor, 0.0);  // not a number: the default
    EXPECT_DOUBLE_EQ(c.z0, 0.0);
    EXPECT_EQ(c.examsDir, "");
    EXPECT_EQ(c.mapDir, "");
    EXPECT_EQ(c.backupAuto, 0);
    EXPECT_EQ(c.showTips, 0);
    // A date written without a time reads as midnight.
    EXPECT_EQ(c.lastCalibration, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
}

TEST(AppConfig, AnUnparsableCalibrationDateLeavesTheLaterKeysAtTheirDefaults) {
    testing::TempDir dir;
    // Covers an empty value, where the key is left out entirely, a day beyond the month,
    // year-first order, an hour of 25 and a plain word.
    for (const char *bad : {"", "32/01/2026", "2026-01-05", "05/01/2026 25:00", "ontem"}) {
        IniFile ini(dir.Write("ORVIA.INI", std::string("[ORVIA]\r\nTIPO=1\r\nFATORCORRECAO=0.03\r\n[MODULOS]\r\nDIRMAPAS=/mapas\r\n") +
                                               (*bad ? std::string("ULTIMACALIB=") + bad + "\r\n" : std::string()) +
                                               "[CLINICA]\r\nNome=X\r\nOpt1=1\r\n[OPCOES]\r\nDICAS=1\r\n"));
        AppConfig c;
        EXPECT_THROW(ReadAppConfig(ini, c), ConversionError) << bad;
        EXPECT_EQ(c.mapDir, "/mapas");
        EXPECT_DOUBLE_EQ(c.deviceParams.model, 1.0);
        EXPECT_DOUBLE_EQ(c.deviceParams.correctionFactor, 0.03);
        // The failed date leaves lastCalibration invalid rather than partly set.
        EXPECT_FALSE(c.lastCalibration.isValid());
        EXPECT_EQ(c.clinicName, "");
        EXPECT_EQ(c.clinicOpt1, 0);
        EXPECT_EQ(c.showTips, 0);
    }
}

// Formatting writes day first, two-digit fields and seconds. Parsing also takes one-digit day,
// month and hour, a missing time and two-digit years.
TEST(ProcessFormats, DateTimeTextRoundTripsAndAcceptsShortForms) {
    const QDateTime value(QDate(2026, 12, 12), QTime(20, 5, 3));
    EXPECT_EQ(FormatDateTimeText(value), "12/12/2026 20:05:03");
    EXPECT_EQ(ParseDateTimeText(FormatDateTimeText(value)), value);
    EXPECT_EQ(ParseDateTimeText("1/2/26 9:05"), QDateTime(QDate(2026, 2, 1), QTime(9, 5)));
    // A two-digit 99 lands in the previous century while 26 lands in this one.
    EXPECT_EQ(ParseDateTimeText("31/12/99"), QDateTime(QDate(1999, 12, 31), QTime(0, 0)));
    // A day the month lacks in a non-leap year throws rather than rolling over into the next
    // month.
    EXPECT_THROW(ParseDateTimeText("29/02/2025"), ConversionError);
}

}  // namespace
}  // namespace orvia

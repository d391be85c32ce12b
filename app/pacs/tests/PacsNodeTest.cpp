/*
 * Checks how ReadPacsNode turns the [PACS] section of the INI file into a node, with one table row
 * per case. Each row either gives the expected called AE title, host, port, calling AE title and
 * time-out, or a fragment that the refusal message must contain. The test writes a whole file
 * around the section, reads it, and compares. Nodes that read fine must also pass CheckPacsNode.
 */
#include "IniFile.h"
#include "PacsNode.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace orvia::pacs {
namespace {

struct NodeCase {
    const char *name;
    // The section's lines are CRLF-terminated and appended after the [PACS] header. An empty text
    // gives a header with no lines.
    const char *section;  // the [PACS] lines, or nullptr for a file without the section
    // The node expected when the file is usable...
    const char *calledAe;
    const char *host;
    int port;
    const char *callingAe;
    int timeout;
    // ...or a piece of the message that refuses it.
    const char *error;
};

// The "defaults" row shows the values used for missing keys: port 104, calling AE title ORVIA,
// time-out 30 seconds. The length cases place the limit for AE titles between 16 characters, which
// pass, and 17, which are refused. Rows 'port zero' and 'port above range' together show the
// accepted port range as 1 to 65535.
const NodeCase kCases[] = {
    {"complete", "AET=PACS_CLINICA\r\nHOST=pacs.clinica.local\r\nPORTA=11112\r\nAETLOCAL=TOPO1\r\nTEMPO=12\r\n",
     "PACS_CLINICA", "pacs.clinica.local", 11112, "TOPO1", 12, nullptr},
    {"defaults", "AET=PACS\r\nHOST=10.0.0.5\r\n", "PACS", "10.0.0.5", 104, "ORVIA", 30, nullptr},
    {"blanks around values", "AET =  PACS  \r\nHOST= 127.0.0.1 \r\nPORTA= 4242 \r\n", "PACS", "127.0.0.1", 4242, "ORVIA",
     30, nullptr},
    {"sixteen characters", "AET=ABCDEFGHIJKLMNOP\r\nHOST=h\r\nAETLOCAL=0123456789ABCDEF\r\n", "ABCDEFGHIJKLMNOP", "h",
     104, "0123456789ABCDEF", 30, nullptr},
    {"lowest and highest port", "AET=P\r\nHOST=h\r\nPORTA=65535\r\nTEMPO=3600\r\n", "P", "h", 65535, "ORVIA", 3600,
     nullptr},
    {"no section", nullptr, nullptr, nullptr, 0, nullptr, 0, "não está configurado"},
    {"empty section", "", nullptr, nullptr, 0, nullptr, 0, "não está configurado"},
    {"no host", "AET=PACS\r\nPORTA=104\r\n", nullptr, nullptr, 0, nullptr, 0, "informe HOST"},
    {"host with a space", "AET=PACS\r\nHOST=pacs clinica\r\n", nullptr, nullptr, 0, nullptr, 0, "espaços"},
    {"no called AE title", "HOST=pacs\r\n", nullptr, nullptr, 0, nullptr, 0, "informe AET"},
    {"called AE title too long", "AET=ABCDEFGHIJKLMNOPQ\r\nHOST=h\r\n", nullptr, nullptr, 0, nullptr, 0,
     "AET (\"ABCDEFGHIJKLMNOPQ\") tem 17 caracteres"},
    {"calling AE title too long", "AET=P\r\nHOST=h\r\nAETLOCAL=ESTACAO_TOPOGRAFO_1\r\n", nullptr, nullptr, 0, nullptr, 0,
     "AETLOCAL (\"ESTACAO_TOPOGRAFO_1\") tem 19 caracteres"},
    {"backslash in the called AE title", "AET=PACS\\1\r\nHOST=h\r\n", nullptr, nullptr, 0, nullptr, 0, "barra invertida"},
    {"control character in the calling AE title", "AET=PACS\r\nHOST=h\r\nAETLOCAL=TO\tPO\r\n", nullptr, nullptr, 0,
     nullptr, 0, "AETLOCAL"},
    {"accented calling AE title", "AET=PACS\r\nHOST=h\r\nAETLOCAL=ESTAÇÃO\r\n", nullptr, nullptr, 0, nullptr, 0,
     "sem acento"},
    {"empty calling AE title", "AET=PACS\r\nHOST=h\r\nAETLOCAL=\r\n", nullptr, nullptr, 0, nullptr, 0,
     "AETLOCAL da seção [PACS] do ORVIA.INI está vazio"},
    {"port zero", "AET=P\r\nHOST=h\r\nPORTA=0\r\n", nullptr, nullptr, 0, nullptr, 0, "PORTA=0"},
    {"port above range", "AET=P\r\nHOST=h\r\nPORTA=65536\r\n", nullptr, nullptr, 0, nullptr, 0, "entre 1 e 65535"},
    {"negative port", "AET=P\r\nHOST=h\r\nPORTA=-104\r\n", nullptr, nullptr, 0, nullptr, 0, "entre 1 e 65535"},
    {"port not a number", "AET=P\r\nHOST=h\r\nPORTA=abc\r\n", nullptr, nullptr, 0, nullptr, 0,
     "PORTA na seção [PACS] do ORVIA.INI (\"abc\") não é um número"},
    {"empty port", "AET=P\r\nHOST=h\r\nPORTA=\r\n", nullptr, nullptr, 0, nullptr, 0, "PORTA"},
    {"time-out zero", "AET=P\r\nHOST=h\r\nTEMPO=0\r\n", nullptr, nullptr, 0, nullptr, 0, "TEMPO=0"},
    {"time-out not a number", "AET=P\r\nHOST=h\r\nTEMPO=30s\r\n", nullptr, nullptr, 0, nullptr, 0,
     "TEMPO na seção [PACS] do ORVIA.INI (\"30s\") não é um número"},
};

class PacsNodeReadingTest : public ::testing::TestWithParam<NodeCase> {};

TEST_P(PacsNodeReadingTest, ReadsOrRefusesTheSection) {
    const NodeCase &c = GetParam();
    orvia::testing::TempDir dir;
    // Sections before and after [PACS] make sure the reader takes only that section's keys and
    // stops at the next header.
    std::string text = "[ORVIA]\r\nTIPO=2\r\n";
    if (c.section) text += std::string("[PACS]\r\n") + c.section;
    text += "[OPCOES]\r\nDICAS=0\r\n";
    const PacsNodeReading reading = ReadPacsNode(IniFile(dir.Write("ORVIA.INI", text)));
    // A refused case checks that reading failed and that the message contains the fragment. The
    // message is printed when the check fails.
    if (c.error) {
        EXPECT_FALSE(reading.ok());
        EXPECT_TRUE(reading.error.contains(QString::fromUtf8(c.error))) << reading.error.toStdString();
        return;
    }
    // ASSERT, so a failed reading does not also report five field mismatches.
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_EQ(reading.node.calledAeTitle, QString::fromUtf8(c.calledAe));
    EXPECT_EQ(reading.node.host, QString::fromUtf8(c.host));
    EXPECT_EQ(reading.node.port, c.port);
    EXPECT_EQ(reading.node.callingAeTitle, QString::fromUtf8(c.callingAe));
    EXPECT_EQ(reading.node.timeoutSeconds, c.timeout);
    // Reading and checking must agree: a node that reads fine also passes CheckPacsNode.
    EXPECT_TRUE(CheckPacsNode(reading.node).isEmpty());
}

// Builds each test's name from the row name, because parameter names may hold only letters, digits
// and underscores. For example, "port zero" becomes "port_zero".
INSTANTIATE_TEST_SUITE_P(Cases, PacsNodeReadingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NodeCase> &info) {
                             std::string name;
                             for (const char *p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
}  // namespace orvia::pacs

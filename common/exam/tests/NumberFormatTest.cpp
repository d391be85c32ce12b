/*
 * Tests the number conversions: FormatFloat with format patterns, FormatGeneral with fifteen
 * significant digits, ToReal and ToInteger parsing, and the ConversionError message built through
 * QuotedValue. Each table-driven test streams its case into the failure message so a failing row
 * can be told apart.
 */
#include "Errors.h"
#include "NumberFormat.h"
#include "TextList.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orvia {
namespace {

TEST(FormatFloat, PatternsOfExamFilesAndDisplays) {
    struct Case {
        const char *pattern;
        double value;
        const char *expected;
    };
    // In a pattern, '0' forces a digit and '#' shows one only when needed, ',' groups thousands,
    // ';' separates the positive, negative and zero sections, and quoted text is copied. Integer
    // digits beyond the pattern are kept, as in 123.46 and 1234567.89, and '#.##' on 0.5 drops the
    // leading zero.
    const Case cases[] = {
        {"00.00", 7.85, "07.85"},
        {"00.00", 123.456, "123.46"},
        {"00.00", -1.5, "-01.50"},
        {"00.00", 0.0, "00.00"},
        {"00.00", -0.001, "00.00"},       // rounds to zero: no sign
        {"00.00", 1.005, "01.01"},        // 1.005 is 1.00499999... in binary; taken at 15 digits it is a half
        {"00.00", 2.675, "02.68"},
        {"00.00", 99.995, "100.00"},      // the carry reaches a new integer digit
        {"00.00", -43.125, "-43.13"},     // halves go away from zero
        {"00.00", 1234567.891, "1234567.89"},
        {"0", 320.4, "320"},
        {"0", 240.6, "241"},
        {"0", 0.5, "1"},
        {"0", -2.5, "-3"},
        {"0", 1e-300, "0"},
        {"0.00", 43.0, "43.00"},
        {"0.0#", 1.5, "1.5"},
        {"0.0#", 1.256, "1.26"},
        {"#.##", 0.5, ".5"},
        {"#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
        {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
        {"#,##0.00;(#,##0.00)", 12.0, "12.00"},
        {"#,##0.00;(#,##0.00);zero", 0.0, "zero"},
        {"0.00 'D'", 42.125, "42.13 D"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
}

TEST(ToReal, ReadsEitherSeparatorOnEitherSystem) {
    struct Case {
        const char *token;
        double expected;
    };
    const Case cases[] = {{"12", 12.0},       {"12.0", 12.0},  {"12,0", 12.0}, {"07.85", 7.85},
                          {"-01.50", -1.5},   {" 07.85", 7.85}, {"123.46", 123.46}, {"-0,25", -0.25},
                          {"1e2", 100.0},     {"+3.5", 3.5}};
    // The first argument is the system's decimal separator; each token reads the same under both,
    // so '12,0' gives 12 even where '.' is the separator.
    for (char system : {'.', ','}) {
        for (const Case &c : cases) EXPECT_DOUBLE_EQ(ToReal(system, c.token), c.expected) << c.token << " on " << system;
    }
}

TEST(ToReal, RejectsWhatIsNoNumber) {
    // Trailing text, repeated separators, a bare separator, an exponent without digits, and the
    // words nan and inf all throw, under both separators.
    for (const char *token : {"", " ", "abc", "1.2.3", "1,2,3", "12a", "--1", ".", "1e", "nan", "inf"}) {
        EXPECT_THROW(ToReal('.', token), ConversionError) << token;
        EXPECT_THROW(ToReal(',', token), ConversionError) << token;
    }
}

TEST(ToInteger, ReadsWholeNumbersOnly) {
    EXPECT_EQ(ToInteger("16"), 16);
    EXPECT_EQ(ToInteger(" -3 "), -3);
    EXPECT_EQ(ToInteger("+7"), 7);
    // Surrounding spaces and a '+' are allowed; a fraction, an inner space, empty text and a value
    // too large for the result type throw.
    for (const char *text : {"", "1.5", "x", "99999999999", "1 2"}) EXPECT_THROW(ToInteger(text), ConversionError) << text;
}

TEST(ConversionError, MessageQuotesTheToken) {
    try {
        ToReal('.', "abc");
        FAIL() << "no error";
    } catch (const ConversionError &error) {
        EXPECT_NE(std::string(error.what()).find("'abc'"), std::string::npos);
    }
}

TEST(FormatGeneral, GeneralFormatWithFifteenSignificantDigits) {
    struct Case {
        double value;
        char separator;
        const char *text;
    };
    // Trailing zeros are dropped and the given separator is used; very large or small magnitudes
    // switch to 'E' with no '+' and no leading zeros. 999999999999999.9 rounds at fifteen digits
    // to 1000000000000000, which has sixteen digits, so it becomes 1E15, while the fifteen-digit
    // 123456789012345 stays fixed.
    const Case cases[] = {
        {0.0, '.', "0"},
        {2.0, '.', "2"},
        {-0.5, '.', "-0.5"},
        {7.7, '.', "7.7"},
        {2.5, ',', "2,5"},
        {1.0 / 3.0, '.', "0.333333333333333"},
        {2.0 / 3.0, '.', "0.666666666666667"},
        {-1234.5678, '.', "-1234.5678"},
        {123456789012345.0, '.', "123456789012345"},
        {1e15, '.', "1E15"},
        {-2.5e20, '.', "-2.5E20"},
        {0.00001, '.', "0.00001"},
        {0.0000015, '.', "1.5E-6"},
        {1.25e-7, ',', "1,25E-7"},
        {999999999999999.9, '.', "1E15"},
    };
    for (const Case &c : cases) EXPECT_EQ(FormatGeneral(c.value, c.separator), c.text) << c.value;
}

TEST(ConversionError, QuotesAtMostSixtyCharactersOfAHugeValue) {
    // A 10 MB line once became a 10 MB message box, 77 s to appear.
    const std::string huge(10 * 1024 * 1024, '9');
    for (const auto &convert : std::vector<std::function<void()>>{[&] { ToReal('.', huge + "x"); },
                                                                  [&] { ToInteger(huge + "x"); }}) {
        try {
            convert();
            FAIL() << "no error";
        } catch (const ConversionError &error) {
            const std::string text = error.what();
            EXPECT_LT(text.size(), 120u);
            // rfind at position 0 checks a prefix: sixty digits, the ellipsis, and the byte count
            // 10485761, which is 10 * 1024 * 1024 digits plus the 'x'.
            EXPECT_EQ(text.rfind("'" + std::string(60, '9') + "...' (10485761 bytes) não é um número", 0), 0u) << text;
        }
    }
}

TEST(QuotedValue, CutsWholeCharactersAndHidesControlCharacters) {
    EXPECT_EQ(QuotedValue("abc"), "'abc'");
    EXPECT_EQ(QuotedValue(""), "''");
    // Tab, CR, LF and 0x01 each become one '?'. The question marks are escaped in the literal only
    // so they cannot form a trigraph.
    EXPECT_EQ(QuotedValue("a\tb\r\n\x01"), "'a?b?\?\?'");
    EXPECT_EQ(QuotedValue(std::string(60, 'x')), "'" + std::string(60, 'x') + "'");
    EXPECT_EQ(QuotedValue(std::string(61, 'x')), "'" + std::string(60, 'x') + "...' (61 bytes)");
    // Sixty characters of two bytes each: "ç" is never cut in half.
    std::string accents;
    for (int i = 0; i < 70; ++i) accents += "\xC3\xA7";
    // The 70 two-byte characters are 140 bytes; the first sixty characters are the first 120
    // bytes.
    EXPECT_EQ(QuotedValue(accents), "'" + accents.substr(0, 120) + "...' (140 bytes)");
    // Bytes that continue no sequence are characters of their own (found by fuzz_exam_aux: a
    // line of them was quoted whole).
    const std::string stray = "5263" + std::string(350, '\xA7');
    EXPECT_EQ(QuotedValue(stray), "'" + stray.substr(0, 60) + "...' (354 bytes)");
    const std::string cut = "\xF0\x9F\x98\x80" + std::string(59, 'a') + "\xF0\x9F\x98\x80";  // 61 characters
    // One four-byte sequence plus 59 'a' is sixty characters in 63 bytes, so the final four-byte
    // sequence is dropped whole.
    EXPECT_EQ(QuotedValue(cut), "'" + cut.substr(0, 63) + "...' (67 bytes)");
}

}  // namespace
}  // namespace orvia

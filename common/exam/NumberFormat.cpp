/*
 * Converts between text and numbers for the exam files, the configuration and the displays.
 * Parsing rewrites the accepted plain forms into '.' notation and hands them to std::from_chars,
 * so results do not depend on the C locale. Formatting splits a display pattern into up to three
 * sections, parses each into prefix, suffix and digit counts, and renders the decimal digits that
 * RoundedDigits produces; FormatFloat picks the section from the rounded value and its sign.
 * FormatGeneral uses the same 15-digit rounding with its own layout.
 */
#include "NumberFormat.h"

#include "Errors.h"
#include "TextList.h"

#include <QLocale>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace orvia {

char SystemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    // A decimal point longer than one character or outside ASCII cannot be returned as a char, so
    // '.' is used then.
    if (point.size() == 1 && point.at(0).unicode() < 128) return static_cast<char>(point.at(0).unicode());
    return '.';
}

bool TryParseReal(std::string_view text, char separator, double &value) {
    text = TrimBlanks(text);
    // Only the plain form is accepted: sign, digits, one separator, digits, exponent.
    std::string normal;
    normal.reserve(text.size());
    std::size_t i = 0;
    // std::from_chars does not accept a leading '+', so only a '-' is copied into the rewritten
    // text.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') normal += '-';
        ++i;
    }
    // One digit on either side of the separator is enough: ".5" and "5." convert, a lone "." does
    // not. Example with ',' as separator: "-1,5e3" becomes "-1.5e3".
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) { normal += text[i++]; digits = true; }
    if (i < text.size() && text[i] == separator) {
        normal += '.';
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) { normal += text[i++]; digits = true; }
    }
    if (!digits) return false;
    // An 'e' must be followed by at least one exponent digit, so "1e" and "1e+" are refused.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        normal += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
        bool exponentDigits = false;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) { normal += text[i++]; exponentDigits = true; }
        if (!exponentDigits) return false;
    }
    // Any leftover character, such as a second separator, a thousands separator, an inner blank or
    // "inf", makes the text invalid.
    if (i != text.size()) return false;
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), parsed);
    // A value beyond the range of double makes from_chars report an error; on every false return
    // `value` is left unchanged.
    if (error != std::errc() || end != normal.data() + normal.size() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

double ToReal(char systemSeparator, std::string_view token) {
    std::string text(token);
    // Only the first '.' or ',' is swapped, and any system separator other than ',' is treated as
    // '.'. Example with ',': "3.5" becomes "3,5" and reads 3.5, while "1.234,5" becomes "1,234,5"
    // and is refused.
    const char from = systemSeparator == ',' ? '.' : ',';
    const char to = systemSeparator == ',' ? ',' : '.';
    if (const auto at = text.find(from); at != std::string::npos) text[at] = to;
    double value = 0.0;
    if (!TryParseReal(text, systemSeparator == ',' ? ',' : '.', value))
        throw ConversionError(QuotedValue(token) + " não é um número real válido");
    return value;
}

bool TryParseInteger(std::string_view text, int32_t &value) {
    text = TrimBlanks(text);
    // from_chars accepts '-' but not '+', so the plus is removed here; a value outside the int32
    // range makes from_chars fail and the result is false.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    int32_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

int32_t ToInteger(std::string_view text) {
    int32_t value = 0;
    if (!TryParseInteger(text, value)) throw ConversionError(QuotedValue(text) + " não é um número inteiro válido");
    return value;
}

namespace {

// One section of a display pattern, split into its parts.
struct Section {
    std::string prefix;        // literal text before the first digit placeholder
    std::string suffix;        // literal text after the last digit placeholder
    int minIntegerDigits = 0;  // '0' placeholders before the decimal point
    int minDecimals = 0;       // '0' placeholders after it
    int maxDecimals = 0;       // '0' and '#' placeholders after it
    bool grouping = false;     // ',' in the integer part
};

// Splits only at ';' outside quotes; quote characters stay in the section text so ParseSection can
// treat the quoted part as literal. An empty pattern yields one empty section, so sections[0]
// always exists.
std::vector<std::string> SplitSections(std::string_view pattern) {
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : pattern) {
        if (quote) {
            if (c == quote) quote = 0;
            sections.back() += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            sections.back() += c;
        } else if (c == ';') {
            sections.emplace_back();
        } else {
            sections.back() += c;
        }
    }
    return sections;
}

Section ParseSection(std::string_view text) {
    Section section;
    bool seenPlaceholder = false;
    bool afterPoint = false;
    std::string pendingLiteral;
    char quote = 0;
    // After the point, '.' and ',' stop being placeholders and count as literal text. Literal text
    // before the first placeholder becomes the prefix; only what follows the last placeholder
    // becomes the suffix. Example "#,##0.00 kg": grouping on, one minimum integer digit, two
    // decimals, suffix " kg".
    for (char c : text) {
        if (quote) {
            if (c == quote) quote = 0; else pendingLiteral += c;
            continue;
        }
        if (c == '"' || c == '\'') { quote = c; continue; }
        const bool placeholder = c == '0' || c == '#' || (c == '.' && !afterPoint) || (c == ',' && !afterPoint);
        if (!placeholder) { pendingLiteral += c; continue; }
        if (!seenPlaceholder) section.prefix += pendingLiteral;
        pendingLiteral.clear();
        seenPlaceholder = true;
        // minDecimals takes the decimal count at the last '0' after the point, so "0.0#0" needs
        // three decimals and allows three.
        if (c == '.') afterPoint = true;
        else if (c == ',') section.grouping = true;
        else if (afterPoint) { ++section.maxDecimals; if (c == '0') section.minDecimals = section.maxDecimals; }
        else if (c == '0') ++section.minIntegerDigits;
    }
    // Without any placeholder the whole text is prefix, and the value still follows it, rounded to
    // whole units.
    if (seenPlaceholder) section.suffix = pendingLiteral; else section.prefix = pendingLiteral;
    return section;
}

// |value| as decimal digits rounded half away from zero to `decimals` places, after taking it
// to 15 significant digits. Returns integer digits and decimal digits.
std::pair<std::string, std::string> RoundedDigits(double value, int decimals) {
    // "%.14e" gives exactly 15 significant digits. The second rounding below works on these
    // decimal digits, which is what makes 1.005 round up: mantissa "100500000000000", exponent 0,
    // pointAt 1, keep 3, digits[3] is '5', so "100" becomes "101", giving integer "1" and fraction
    // "01".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    // buffer: d.dddddddddddddde[+-]xx
    std::string mantissa;
    mantissa += buffer[0];
    mantissa.append(buffer + 2, 14);
    const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    // Digits of the number with the decimal point after position `pointAt`.
    int pointAt = exponent + 1;
    std::string digits = mantissa;
    // Values below 1 get their leading zeros put in front. Example 0.004 with 2 decimals: exponent
    // -3 adds three zeros and sets pointAt to 1, the kept digits are "000", and the integer part
    // ends up empty.
    if (pointAt <= 0) { digits.insert(0, static_cast<std::size_t>(1 - pointAt), '0'); pointAt = 1; }
    // The padding makes sure digits[keep] exists, since that digit decides the rounding.
    if (static_cast<int>(digits.size()) < pointAt + decimals + 1)
        digits.append(static_cast<std::size_t>(pointAt + decimals + 1) - digits.size(), '0');
    const int keep = pointAt + decimals;
    const bool roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (roundUp) {
        // A carry through all nines adds a leading '1' and moves the point: 9.996 with 2 decimals
        // becomes "1000" with pointAt 2, so "10" and "00".
        int i = keep - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) ++digits[static_cast<std::size_t>(i)];
        else { digits.insert(0, 1, '1'); ++pointAt; }
    }
    std::string integer = digits.substr(0, static_cast<std::size_t>(pointAt));
    std::string fraction = digits.substr(static_cast<std::size_t>(pointAt));
    // Leading zeros are dropped, so a zero integer part is empty and minIntegerDigits decides
    // whether a "0" shows; "#.##" gives ".5" for 0.5.
    const auto firstNonZero = integer.find_first_not_of('0');
    integer = firstNonZero == std::string::npos ? std::string() : integer.substr(firstNonZero);
    return {integer, fraction};
}

std::string FormatSection(const Section &section, double value) {
    // Works on |value|; the sign comes from FormatFloat or from the negative section's own
    // literals.
    auto [integer, fraction] = RoundedDigits(value, section.maxDecimals);
    // Trailing zeros are removed only down to minDecimals, the count of '0' placeholders after the
    // point.
    while (static_cast<int>(fraction.size()) > section.minDecimals && !fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (static_cast<int>(integer.size()) < section.minIntegerDigits)
        integer.insert(0, static_cast<std::size_t>(section.minIntegerDigits) - integer.size(), '0');
    if (section.grouping) {
        // Commas go every three digits from the right: "1234567" gets one at index 4, then at 1,
        // giving "1,234,567".
        for (int at = static_cast<int>(integer.size()) - 3; at > 0; at -= 3) integer.insert(static_cast<std::size_t>(at), 1, ',');
    }
    std::string out = section.prefix + integer;
    if (!fraction.empty()) out += "." + fraction;
    return out + section.suffix;
}

bool RoundsToZero(const Section &section, double value) {
    const auto [integer, fraction] = RoundedDigits(value, section.maxDecimals);
    return integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
}

}  // namespace

std::string FormatFloat(std::string_view pattern, double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    const std::vector<std::string> texts = SplitSections(pattern);
    std::vector<Section> sections;
    for (const std::string &text : texts) sections.push_back(ParseSection(text));
    const Section &positive = sections[0];
    // The zero test uses the positive section's decimals even for a negative value, so -0.001 with
    // "0.00" gives "0.00" rather than "-0.00". The zero section is used only when a third section
    // exists and is not empty.
    if (RoundsToZero(positive, value)) {
        return FormatSection(sections.size() > 2 && !texts[2].empty() ? sections[2] : positive, 0.0);
    }
    if (value < 0) {
        // An empty negative section, as in "0.00;;zero", falls back to a minus sign before the
        // positive format.
        if (sections.size() > 1 && !texts[1].empty()) return FormatSection(sections[1], value);
        return "-" + FormatSection(positive, value);
    }
    return FormatSection(positive, value);
}

std::string FormatGeneral(double value, char decimalSeparator) {
    // Both +0 and -0 compare equal to 0 and give "0" with no sign.
    if (value == 0) return "0";
    if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    // 15 significant digits, rounded once: d.dddddddddddddde±x.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    const std::string text(buffer);
    const std::size_t e = text.find('e');
    // digits holds the rounded significant digits without the point, with trailing zeros removed
    // next; exponent is the power of ten of the first digit.
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    const int exponent = std::atoi(text.c_str() + e + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    // The test uses the rounded exponent, so a value just under 1e15 that rounds to 1.0e15 shows
    // as "1E15". Examples: 1.5e-7 gives "1", the separator, "5" and "E-7"; 1e20 gives "1E20".
    if (exponent >= 15 || std::fabs(value) < 1e-5) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += decimalSeparator + digits.substr(1);
        out += "E" + std::to_string(exponent);
        return out;
    }
    // Example 0.00123: digits "123", exponent -3, so "0", the separator, two zeros, then "123".
    if (exponent < 0) {
        out += '0';
        out += decimalSeparator;
        out += std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        return out;
    }
    // Example 1234.5: digits "12345", exponent 3, four integer digits, giving "1234", the
    // separator, "5"; for 100 the digits are "1" and two zeros are appended.
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) return out + digits + std::string(integerDigits - digits.size(), '0');
    return out + digits.substr(0, integerDigits) + decimalSeparator + digits.substr(integerDigits);
}

}  // namespace orvia

// Text <-> number conversions shared by the exam files, the configuration and the displays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvia {

// The decimal separator of the system's regional settings; '.' when none is set.
char SystemDecimalSeparator();

// Converts a token written with either '.' or ',' as decimal separator: the first '.' or ','
// is made the system separator, then the token is read as a real number whose decimal
// separator is `systemSeparator`. Surrounding blanks are ignored. Throws ConversionError.
double ToReal(char systemSeparator, std::string_view token);

// Reads a real whose decimal separator is exactly `separator`; false when it does not convert.
bool TryParseReal(std::string_view text, char separator, double &value);

// Reads a decimal integer (optional sign, surrounding blanks ignored). Throws ConversionError.
int32_t ToInteger(std::string_view text);
bool TryParseInteger(std::string_view text, int32_t &value);

// Formats like a display pattern: up to three sections "positive;negative;zero", '0' for a
// digit always shown, '#' for a digit shown when significant, '.' for the decimal point and
// ',' anywhere in the integer part for thousands grouping; other characters and quoted
// texts are copied. The value is first taken to 15 significant digits and then rounded half
// away from zero at the last decimal place, so 1.005 with "0.00" gives "1.01".
// Output uses '.' as decimal point and ',' as thousands separator.
std::string FormatFloat(std::string_view pattern, double value);

// A real in the general format with 15 significant digits: plain decimals while the value
// has at most 15 integer digits and is not below 0.00001, otherwise "d.dddE[-]x"; zero is "0".
std::string FormatGeneral(double value, char decimalSeparator);

}  // namespace orvia

// Lists of text lines as they are stored in files and exchanged with libraries (each line
// ended by CR LF, the last one too), and the trimming of blanks around a text.
#pragma once

#include "orvia_abi.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvia {

// `text` without the blanks (spaces, tabs, line ends) at its start and end.
std::string_view TrimBlanks(std::string_view text);

// The most characters of a value that an error text quotes.
inline constexpr std::size_t kQuotedValueLimit = 60;

// A value as error texts quote it: between single quotes, control characters shown as '?',
// and a value longer than kQuotedValueLimit characters cut there (never inside a UTF-8
// sequence) and marked "..." inside the quotes, its whole size after them ("'123...' (10485760
// bytes)"), so that a huge line in a file never becomes a huge message.
std::string QuotedValue(std::string_view text);

// Splits at CR LF (a lone LF or CR also ends a line); a final line without an end counts,
// an end at the very end of the text does not start another line.
std::vector<std::string> SplitLines(std::string_view text);

// Each line followed by CR LF.
std::string JoinLines(const std::vector<std::string> &lines);

// The whole stream, read from position 0, as lines.
std::vector<std::string> ReadLines(OrviaStream *stream);

// Writes the lines from position 0 of a new (empty) stream.
void WriteLines(OrviaStream *stream, const std::vector<std::string> &lines);

}  // namespace orvia

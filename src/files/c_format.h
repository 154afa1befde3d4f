/// @file
/// @brief printf-style formatting that always uses a decimal point, for output files.
#pragma once

#include <ostream>
#include <string>

namespace zelka {

/// The printf-formatted text in the C locale, whatever locale the process has
/// set (the window toolkit adopts the user's, which may use a decimal comma).
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Writes the printf-formatted text to out in the C locale; the stream's state
/// tells whether the write succeeded.
void PrintC(std::ostream& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// Shortest text of 6 to 9 significant digits, printf's "%g" form, that reads
/// back as the same float: 0.1f gives "0.1", 100000 "100000", 0.1234567f
/// "0.1234567". Any locale: the separator is a point.
std::string FormatFloat(float value);

}  // namespace zelka

/// @file
/// @brief Values written as JSON text.
#pragma once

#include <string>

namespace zelka {

/// A JSON string: quotes and backslashes escaped, control characters as
/// \u00XX; the bytes of text that is not UTF-8 are each written as \u00XX
/// (read as Latin-1) so that the output stays valid UTF-8.
std::string JsonString(const std::string& text);

/// The shortest text that reads back as the same float (FormatFloat); null
/// for a value that is not finite, which JSON cannot hold.
std::string JsonNumber(float value);

}  // namespace zelka

/// @file
/// @brief The bytes of an input file as a reader takes them: from a file, a
/// pipe or standard input, inflated when they are gzip-compressed.
#pragma once

#include <cstddef>
#include <string>

#include "model/result.h"

namespace zelka {

/// The name that stands for standard input.
inline constexpr const char* StandardInputName = "-";

/// How an input is named in messages: "(standard input)" for "-", else its path.
std::string InputName(const std::string& path);

/// Reads an input whole: a regular file, a named or anonymous pipe (such as
/// the /dev/fd/N of a shell's <(...)), or standard input for "-". Input that
/// starts with the gzip signature is inflated (every member of a multi-member
/// file). The failure names the input and why: it is a folder or a device, it
/// cannot be read, it is empty, it is longer than maxLength bytes (inflated),
/// or it is a damaged gzip stream.
Result<std::string> ReadInputBytes(const std::string& path, std::size_t maxLength);

}  // namespace zelka

/// @file
/// @brief Files a command writes, "-" standing for standard output, and where
/// its report lines go.
#pragma once

#include <cstdio>
#include <string>

#include "files/safe_file.h"
#include "model/result.h"
#include "option_table.h"

namespace zelka {

/// Writes an output named on the command line: "-" to standard output (every
/// write and the flush checked), any other name through WriteFileSafely. The
/// failure names the file.
Status WriteOutput(const std::string& path, const StreamWriter& write);

/// Writes bytes made beforehand (an encoded picture) as WriteOutput does.
Status WriteOutputBytes(const std::string& path, const std::string& bytes);

/// Whether WriteOutput could write the path now (standard output always).
Status CheckOutput(const std::string& path);

/// Where the command prints its figures: standard output, or standard error
/// when one of its files goes to standard output, so that the two never mix.
std::FILE* ReportStream(const ParsedArgs& args, const CommandSpec& spec);

}  // namespace zelka

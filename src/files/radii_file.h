/// @file
/// @brief A table of atomic radii read from a text file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/result.h"

namespace zelka {

/// Reads lines "Element radius [anything]" (radius in A); blank lines, lines
/// starting with '#' or '!', and lines of a single word (a count heading the
/// table) are skipped. When an element is listed twice the first line wins.
/// Fails, naming the file and line, for an unknown element, a radius that is
/// not a number in (0, 20] A, or a file without any radius.
Result<std::vector<std::pair<std::string, double>>> ReadRadiiFile(const std::string& path);

}  // namespace zelka

/// @file
/// @brief How the command line names a map and its units, for its text and
/// JSON output.
#pragma once

#include <string>

#include "model/grid_map.h"

namespace zelka {

/// "fourier", "patterson", "symmetry minimum function" or "image minimum function".
std::string MapKindName(const GridMap& grid);

/// "e/A^3" for a Fourier map; "e^2/A^3" for a Patterson map and its minimum functions.
std::string MapUnits(const GridMap& grid);

}  // namespace zelka

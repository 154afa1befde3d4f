/// @file
/// @brief The name of the map on screen, for the status line.
#pragma once

#include <string>

#include "model/grid_map.h"

namespace zelka {

/// What the map is and its grid spacing: "Fobs", "Fcalc", "1.300 Fobs - Fcalc",
/// "Patterson of Fobs", "symmetry minimum function of the Patterson of Fobs",
/// "image minimum function about 0.2131, 0.0712, 0.4519 of the Patterson of
/// Fobs", each followed by ", grid 0.15 A" (two decimals, or up to four when the
/// spacing needs them: "grid 0.025 A"). Empty when no map is held.
std::string MapCaption(const GridMap& grid);

}  // namespace zelka

/// @file
/// @brief Symmetry and image minimum functions made from a Patterson grid map.
#pragma once

#include <vector>

#include "model/crystal.h"
#include "model/grid_map.h"

namespace zelka {

/// Replaces the grid map's values by a minimum function of the map now held.
/// imageMode 0: the symmetry minimum function, at each grid point p the least
/// Patterson value at p - (R_k p + t_k) over the operations k >= 1 (x0, y0, z0
/// unused). imageMode 1: the image minimum function about the fractional
/// position (x0, y0, z0), the least value at p - (R_k x0 + t_k) over all k.
/// Each vector is reduced into [0, 1) and read at the grid point at or just
/// below it; every value is capped at maxValue. The grid size, minValue, maxValue,
/// scale are kept; the kind becomes MapKind::MinimumFunction.
/// Returns 1, or 0 (nothing changed) when the grid holds no map.
int CalcMinimumFunction(GridMap& grid, const std::vector<SymOp>& ops, int imageMode, float x0,
                        float y0, float z0);

}  // namespace zelka

/// @file
/// @brief Symmetry and image minimum functions made from a Patterson grid map.
#pragma once

#include <vector>

#include "calc/calc_progress.h"
#include "model/crystal.h"
#include "model/grid_map.h"
#include "model/result.h"

namespace zelka {

/// The two minimum functions of a Patterson map.
enum class MinimumFunction {
  Symmetry,  ///< at each grid point p the least value at p - (R_k p + t_k), k >= 1
  Image,     ///< about a fractional centre x0: the least value at p - (R_k x0 + t_k), all k
};

/// Replaces the grid map's values by a minimum function of the map now held
/// (the centre is used by the image minimum function only).
/// Each vector is reduced into [0, 1) and read at the grid point at or just
/// below it: exactly (whole-number index arithmetic, translations in 1/24) for
/// the symmetry minimum function; for the image minimum function in double
/// precision, a vector within 1e-6 of a grid step below a grid point counting
/// as on it. Every value is capped at maxValue; the rows are split over the
/// cores. The grid size, minValue, maxValue,
/// scale are kept; the kind becomes MapKind::MinimumFunction.
/// Fails (nothing changed) when the grid holds no map, or is cancelled when
/// `progress` stopped it.
Status CalcMinimumFunction(GridMap& grid, const std::vector<SymOp>& ops, MinimumFunction kind,
                        const Vec3f& centre, const CalcProgress& progress = {});

}  // namespace zelka

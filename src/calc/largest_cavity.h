/// @file
/// @brief The largest sphere that fits between the hard spheres, found off the
/// grid: the grid's best points refined by local maximisation of the clearance.
#pragma once

#include "calc/clearance_field.h"

namespace zelka {

struct LargestCavity {
  double radius = 0;   ///< A; negative when no point lies outside the spheres
  Vec3d fraction{};    ///< its centre
};

/// Takes the `starts` grid points of largest clearance among the local maxima
/// of the grid and climbs the exact clearance from each (Nelder-Mead in
/// Cartesian space), keeping the highest; the refinement can only raise the
/// grid's maximum.
LargestCavity FindLargestCavity(const SphereLattice& lattice, const ClearanceGrid& grid, int threads,
                                int starts = 24);

}  // namespace zelka

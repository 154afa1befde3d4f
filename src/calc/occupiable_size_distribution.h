/// @file
/// @brief The pore-size distribution of the probe-occupiable volume: for
/// random points of that volume, the diameter of the largest sphere that
/// contains the point and fits between the atoms with its centre where the
/// probe has room.
#pragma once

#include <cstdint>
#include <vector>

#include "calc/clearance_field.h"

namespace zelka {

struct SizeSampling {
  int samples = 20000;
  std::uint64_t seed = 21908391;
  double binWidth = 0.25;  ///< A of diameter
  int threads = 0;         ///< 0: every core
};

/// Share of the sampled points per diameter bin [k w, (k + 1) w), k = 0, 1, ...
/// (sums to 1; empty when no point is occupiable). The points are drawn from
/// the grid points with coveredBy >= 0, in fixed chunks of their own seed, so
/// the shares are the same for any thread count; for each, the centres are
/// the grid points of clearance at least probeRadius and the sphere's radius
/// is the centre's clearance.
std::vector<double> OccupiableSizeDistribution(const ClearanceGrid& grid, const Mat3d& toCartesian,
                                               const std::vector<std::int32_t>& coveredBy,
                                               double probeRadius, const SizeSampling& sampling);

}  // namespace zelka

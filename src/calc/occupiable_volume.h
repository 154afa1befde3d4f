/// @file
/// @brief The probe-occupiable volume: every point that a probe sphere whose
/// centre has room for it (clearance at least the probe's radius) covers.
#pragma once

#include <cstdint>
#include <vector>

#include "calc/clearance_field.h"
#include "calc/percolation.h"

namespace zelka {

/// Grid offsets within a radius, shortest first (lengths in A).
struct GridOffset {
  double length;
  int d[3];
};
std::vector<GridOffset> GridOffsetsWithin(double radius, const int n[3], const Mat3d& toCartesian);

/// Per grid point, the region of `atProbe` whose spheres cover it (a region
/// that runs through the crystal when one of those does), or -1 when none
/// does; the spheres are centred on the grid points where the probe has room,
/// each of radius its clearance (up to two steps beyond the probe's radius
/// away: a sphere that covers a point from farther has smaller ones nearer it
/// that do too). Computed plane by
/// plane on `threads` threads.
std::vector<std::int32_t> FindOccupiableVolume(const ClearanceGrid& grid, const Mat3d& toCartesian,
                                               const ClearanceRegions& atProbe, double probeRadius,
                                               int threads);

}  // namespace zelka

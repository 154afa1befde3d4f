/// @file
/// @brief Minimum, maximum, mean and r.m.s. deviation (sigma) of a map.
#pragma once

#include "model/grid_map.h"
#include "model/periodic_grid.h"

namespace zelka {

/// The statistics of every grid point (NaN points left out), summed in
/// double in one pass over deviations from a value near the mean; all zero
/// for an empty grid.
MapStatistics ComputeMapStatistics(const PeriodicGrid& grid);

/// Statistics of the values the map holds now (a minimum function's own, not
/// those of the Patterson map it came from); zeros when no map is held.
inline MapStatistics ComputeMapStatistics(const GridMap& grid) {
  return ComputeMapStatistics(GridView(grid));
}

}  // namespace zelka

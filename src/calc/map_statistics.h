/// @file
/// @brief Minimum, maximum, mean and sigma of a map over its cell.
#pragma once

#include "model/periodic_grid.h"

namespace zelka {

struct MapStatistics {
  float min = 0, max = 0, mean = 0;
  /// Root-mean-square deviation from the mean: the sigma of contour levels.
  float sigma = 0;
};

/// The statistics of every grid point (NaN points left out), summed in double;
/// all zero for an empty grid.
MapStatistics ComputeMapStatistics(const PeriodicGrid& grid);

}  // namespace zelka

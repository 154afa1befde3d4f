/// @file
/// @brief How the values of a map are distributed: counts in equal bins.
#pragma once

#include <cstdint>
#include <vector>

#include "model/periodic_grid.h"

namespace zelka {

/// Counts of grid points in equal bins from `low` to `high`.
struct MapHistogram {
  double low = 0;
  double high = 0;
  std::vector<std::int64_t> counts;  ///< bin i holds low + i w <= v < low + (i + 1) w; the last takes high too

  double BinWidth() const { return counts.empty() ? 0 : (high - low) / static_cast<double>(counts.size()); }
};

/// The histogram of every grid point's value (NaN left out) in `bins` equal
/// bins from low to high; values outside are left out. A map whose values are
/// all equal gets them all in one bin around that value.
MapHistogram ComputeMapHistogram(const PeriodicGrid& grid, int bins, double low, double high);

}  // namespace zelka

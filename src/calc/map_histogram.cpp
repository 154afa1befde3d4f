/*
 * Counts the finite grid values that fall within [low, high] into equal bins. Bad arguments give
 * an empty histogram.
 */
#include "calc/map_histogram.h"

#include <algorithm>
#include <cmath>

namespace zelka {

MapHistogram ComputeMapHistogram(const PeriodicGrid& grid, int bins, double low, double high) {
  MapHistogram histogram;
  if (bins < 1 || !std::isfinite(low) || !std::isfinite(high) || high < low) return histogram;
  if (high == low) {
    // One value: a bin of width 1 centred on it.
    low -= 0.5;
    high += 0.5;
    bins = 1;
  }
  histogram.low = low;
  histogram.high = high;
  histogram.counts.assign(static_cast<std::size_t>(bins), 0);
  const double scale = bins / (high - low);
  for (int z = 0; z < grid.nz; ++z) {
    for (int x = 0; x < grid.nx; ++x) {
      for (int y = 0; y < grid.ny; ++y) {
        const double v = grid.At(x, y, z);
        // NaN fails both comparisons and is skipped.
        if (!(v >= low && v <= high)) continue;
        // v == high would index bins, so it is clamped into the last bin: with low 0, high 1 and 4
        // bins, v = 1 gives 4, then 3.
        const int bin = std::min(bins - 1, static_cast<int>((v - low) * scale));
        ++histogram.counts[static_cast<std::size_t>(bin)];
      }
    }
  }
  return histogram;
}

}  // namespace zelka

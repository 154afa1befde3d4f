#include "calc/map_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelka {

MapStatistics ComputeMapStatistics(const PeriodicGrid& grid) {
  MapStatistics s;
  if (grid.empty()) return s;
  double sum = 0, squares = 0;
  double low = std::numeric_limits<double>::infinity(), high = -low;
  std::size_t count = 0;
  for (int z = 0; z < grid.nz; ++z)
    for (int y = 0; y < grid.ny; ++y)
      for (int x = 0; x < grid.nx; ++x) {
        const double v = grid.At(x, y, z);
        if (std::isnan(v)) continue;
        sum += v;
        squares += v * v;
        low = std::min(low, v);
        high = std::max(high, v);
        ++count;
      }
  if (count == 0) return s;
  const double mean = sum / count;
  s.min = static_cast<float>(low);
  s.max = static_cast<float>(high);
  s.mean = static_cast<float>(mean);
  s.sigma = static_cast<float>(std::sqrt(std::max(0.0, squares / count - mean * mean)));
  return s;
}

}  // namespace zelka

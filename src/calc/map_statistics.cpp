#include "calc/map_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace zelka {

namespace {

template <typename Visit>
void ForEachPoint(const PeriodicGrid& grid, Visit visit) {
  for (int z = 0; z < grid.nz; ++z)
    for (int x = 0; x < grid.nx; ++x)
      for (int y = 0; y < grid.ny; ++y) {
        const float v = grid.At(x, y, z);
        if (!std::isnan(v)) visit(static_cast<double>(v));
      }
}

}  // namespace

MapStatistics ComputeMapStatistics(const PeriodicGrid& grid) {
  MapStatistics s;
  if (grid.empty()) return s;
  double sum = 0;
  double low = std::numeric_limits<double>::infinity(), high = -low;
  std::size_t count = 0;
  ForEachPoint(grid, [&](double v) {
    sum += v;
    low = std::min(low, v);
    high = std::max(high, v);
    ++count;
  });
  if (count == 0) return s;
  const double mean = sum / static_cast<double>(count);
  // Deviations summed in a second pass: the one-pass formula loses the
  // spread of maps whose mean is large beside their sigma.
  double squares = 0;
  ForEachPoint(grid, [&](double v) { squares += (v - mean) * (v - mean); });
  s.min = static_cast<float>(low);
  s.max = static_cast<float>(high);
  s.mean = static_cast<float>(mean);
  s.rms = static_cast<float>(std::sqrt(squares / static_cast<double>(count)));
  return s;
}

}  // namespace zelka

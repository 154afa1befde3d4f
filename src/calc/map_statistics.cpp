#include "calc/map_statistics.h"

#include <algorithm>
#include <cmath>

namespace zelka {

MapStatistics ComputeMapStatistics(const GridMap& grid) {
  MapStatistics out;
  if (!grid.HoldsMap() || grid.values.empty()) return out;
  out.min = out.max = grid.values[0];
  double sum = 0;
  for (float v : grid.values) {
    out.min = std::min(out.min, v);
    out.max = std::max(out.max, v);
    sum += v;
  }
  const double mean = sum / static_cast<double>(grid.values.size());
  double squares = 0;
  for (float v : grid.values) squares += (v - mean) * (v - mean);
  out.rms = static_cast<float>(std::sqrt(squares / static_cast<double>(grid.values.size())));
  return out;
}

}  // namespace zelka

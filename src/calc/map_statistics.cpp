#include "calc/map_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace zelka {

namespace {

constexpr int Lanes = 16;

// Running figures of the points seen so far, lane by lane: the sums in
// double, so that a large map loses nothing to rounding.
struct Totals {
  double sum[Lanes] = {}, squares[Lanes] = {}, count[Lanes] = {};
  float low[Lanes], high[Lanes];
  Totals() {
    std::fill(low, low + Lanes, std::numeric_limits<float>::infinity());
    std::fill(high, high + Lanes, -std::numeric_limits<float>::infinity());
  }
};

// Adds n contiguous values (NaN left out) to the totals: their deviations
// from shift and the squares of those. Within the row the sums run in float
// lanes, which vectorise and hold a row's few hundred terms to about 1e-7;
// each row's lanes are then added to the double ones.
__attribute__((target_clones("avx512f", "avx2", "default"), optimize("O3", "no-trapping-math"))) void AddRow(
    const float* __restrict values, std::ptrdiff_t n, float shift, Totals& t) {
  float sum[Lanes] = {}, squares[Lanes] = {}, count[Lanes] = {};
  float low[Lanes], high[Lanes];
  for (int j = 0; j < Lanes; ++j) low[j] = t.low[j], high[j] = t.high[j];
  const auto addBlock = [&](const float* block) {
    for (int j = 0; j < Lanes; ++j) {
      const float v = block[j];
      const bool number = v == v;
      const float d = number ? v - shift : 0.0f;
      sum[j] += d;
      squares[j] += d * d;
      count[j] += number ? 1.0f : 0.0f;
      low[j] = number && v < low[j] ? v : low[j];
      high[j] = number && v > high[j] ? v : high[j];
    }
  };
  std::ptrdiff_t i = 0;
  for (; i + Lanes <= n; i += Lanes) addBlock(values + i);
  if (i < n) {
    // The row's last values, the lanes past its end given NaN.
    float last[Lanes];
    std::fill(last, last + Lanes, std::numeric_limits<float>::quiet_NaN());
    std::copy(values + i, values + n, last);
    addBlock(last);
  }
  for (int j = 0; j < Lanes; ++j) {
    t.sum[j] += sum[j];
    t.squares[j] += squares[j];
    t.count[j] += count[j];
    t.low[j] = low[j];
    t.high[j] = high[j];
  }
}

// One pass over every point, along the axis whose values lie next to each
// other (any axis when none does).
void Pass(const PeriodicGrid& grid, float shift, Totals& t) {
  const int n[3] = {grid.nx, grid.ny, grid.nz};
  const std::ptrdiff_t stride[3] = {grid.strideX, grid.strideY, grid.strideZ};
  int inner = 0;
  while (inner < 3 && stride[inner] != 1) ++inner;
  if (inner == 3) {
    for (int z = 0; z < grid.nz; ++z)
      for (int x = 0; x < grid.nx; ++x)
        for (int y = 0; y < grid.ny; ++y)
          AddRow(&grid.data[x * stride[0] + y * stride[1] + z * stride[2]], 1, shift, t);
    return;
  }
  // Rows in memory order: the axis of the next larger stride inside.
  int a = (inner + 1) % 3, b = (inner + 2) % 3;
  if (stride[a] > stride[b]) std::swap(a, b);
  for (int j = 0; j < n[b]; ++j)
    for (int i = 0; i < n[a]; ++i)
      AddRow(grid.data + i * stride[a] + j * stride[b], n[inner], shift, t);
}

}  // namespace

MapStatistics ComputeMapStatistics(const PeriodicGrid& grid) {
  MapStatistics s;
  if (grid.empty()) return s;
  // One pass over deviations from a value near the mean (that of a row of
  // points): the sum of their squares then loses nothing to cancellation
  // even when the mean is large beside sigma.
  double rowSum = 0;
  int taken = 0;
  for (int y = 0; y < grid.ny; ++y) {
    const float v = grid.At(0, y, 0);
    if (!std::isnan(v)) rowSum += v, ++taken;
  }
  const float shift = taken > 0 ? static_cast<float>(rowSum / taken) : 0.0f;
  Totals lanes;
  Pass(grid, shift, lanes);
  double sum = 0, squares = 0, count = 0;
  float low = std::numeric_limits<float>::infinity(), high = -low;
  for (int j = 0; j < Lanes; ++j) {
    sum += lanes.sum[j];
    squares += lanes.squares[j];
    count += lanes.count[j];
    low = std::min(low, lanes.low[j]);
    high = std::max(high, lanes.high[j]);
  }
  if (count == 0) return s;
  const double offset = sum / count;  // the mean less the shift
  s.min = low;
  s.max = high;
  s.mean = static_cast<float>(shift + offset);
  s.rms = static_cast<float>(std::sqrt(std::max(0.0, squares / count - offset * offset)));
  return s;
}

}  // namespace zelka

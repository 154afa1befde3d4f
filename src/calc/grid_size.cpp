#include "calc/grid_size.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "calc/grid_map.h"

namespace zelka {

namespace {

constexpr std::int64_t MaxCount = std::int64_t{1} << 30;

bool HasOnlySmallPrimes(std::int64_t n) {
  for (const std::int64_t p : {2, 3, 5})
    while (n % p == 0) n /= p;
  return n == 1;
}

// The denominator of a translation held as a float multiple of 1/12 (or of
// 1/24 and the like in settings read from a file): the smallest d <= 48 with
// d t whole.
std::int64_t TranslationDenominator(float t) {
  for (std::int64_t d = 1; d <= 48; ++d) {
    const double v = static_cast<double>(t) * static_cast<double>(d);
    if (std::fabs(v - std::round(v)) < 1e-4) return d;
  }
  return 1;  // not a rational translation of any space group: no constraint to honour
}

}  // namespace

std::int64_t FftFriendlyCount(std::int64_t minimum, std::int64_t factor) {
  if (factor < 1) factor = 1;
  std::int64_t n = ((std::max<std::int64_t>(minimum, 1) + factor - 1) / factor) * factor;
  for (; n < MaxCount; n += factor)
    if (HasOnlySmallPrimes(n)) return n;
  return -1;
}

GridSize SymmetricGridSize(const CellConstants& cell, const std::vector<SymOp>& ops, float step) {
  GridSize least;
  for (int e = 0; e < 3; ++e) {
    least[e] = GridPointsAlongEdge(cell[e], step);
  }
  if (least[0] <= 0 || least[1] <= 0 || least[2] <= 0) return least;

  // Axes that a rotation mixes form one class with one count; each class's
  // count is a multiple of every translation denominator along its axes.
  int classOf[3] = {0, 1, 2};
  auto join = [&classOf](int a, int b) {
    const int from = classOf[b], to = classOf[a];
    for (int& c : classOf)
      if (c == from) c = to;
  };
  std::int64_t factor[3] = {1, 1, 1};
  for (const SymOp& op : ops) {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c)
        if (r != c && op.rotation[r][c] != 0) join(r, c);
      factor[r] = std::lcm(factor[r], TranslationDenominator(op.translation[r]));
    }
  }
  GridSize size = least;
  for (int e = 0; e < 3; ++e) {
    if (classOf[e] != e) continue;
    std::int64_t minimum = 0, f = 1;
    for (int a = 0; a < 3; ++a) {
      if (classOf[a] != e) continue;
      minimum = std::max(minimum, least[a]);
      f = std::lcm(f, factor[a]);
    }
    const std::int64_t n = FftFriendlyCount(minimum, f);
    for (int a = 0; a < 3; ++a)
      if (classOf[a] == e) size[a] = n;
  }
  return size;
}

}  // namespace zelka

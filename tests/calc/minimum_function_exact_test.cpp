// The minimum functions against their definition evaluated point by point in
// exact fractions on grids whose mixed axes differ in size (the real groups are
// checked in minimum_function_reference_test.cpp), and cancelling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>

#include "calc/minimum_function.h"
#include "model/cell_geometry.h"
#include "model/space_group.h"
#include "real_map.h"

namespace {

// An exact fraction num / den, den > 0.
struct Fraction {
  std::int64_t num, den;
};
Fraction Add(Fraction a, Fraction b) {
  const std::int64_t g = std::lcm(a.den, b.den);
  return {a.num * (g / a.den) + b.num * (g / b.den), g};
}

int FloorMod(Fraction f, int n) {
  std::int64_t q = f.num / f.den;
  if (f.num % f.den != 0 && f.num < 0) --q;
  return static_cast<int>(((q % n) + n) % n);
}

// P(p - R p - t) over k >= 1 at grid point i, with d taken as an exact fraction.
float ExactSymmetryMinimum(const MapModel& m, const int* i) {
  const int n[3] = {m.gridNx, m.gridNy, m.gridNz};
  float best = m.gridMax;
  for (int k = 1; k < m.symCount; ++k) {
    int g[3];
    for (int e = 0; e < 3; ++e) {
      Fraction d{i[e], n[e]};
      for (int j = 0; j < 3; ++j)
        d = Add(d, {-std::lround(m.symRotations[k][e][j]) * i[j], n[j]});
      d = Add(d, {-std::lround(m.symTranslations[k][e] * 24), 24});
      g[e] = FloorMod({d.num * n[e], d.den}, n[e]);
    }
    const float v = m.GridValue(g[0], g[1], g[2]);
    if (v < best) best = v;
  }
  return best;
}

// P(p - R x0 - t) over all k, N d in double with the 1e-6 allowance.
float ImageMinimumDefinition(const MapModel& m, const int* i, const double* x0) {
  const int n[3] = {m.gridNx, m.gridNy, m.gridNz};
  float best = m.gridMax;
  for (int k = 0; k < m.symCount; ++k) {
    int g[3];
    for (int e = 0; e < 3; ++e) {
      double u = m.symTranslations[k][e];
      for (int j = 0; j < 3; ++j) u += std::lround(m.symRotations[k][e][j]) * x0[j];
      const double nd = n[e] * (static_cast<double>(i[e]) / n[e] - (u - std::floor(u)));
      const auto f = static_cast<std::int64_t>(std::floor(nd + 1e-6));
      g[e] = static_cast<int>(((f % n[e]) + n[e]) % n[e]);
    }
    const float v = m.GridValue(g[0], g[1], g[2]);
    if (v < best) best = v;
  }
  return best;
}

void ExpectBothFunctionsExact(const MapModel& patterson) {
  const double x0[3] = {0.2131, 0.0712, 0.4519};
  MapModel smf = patterson, imf = patterson;
  ASSERT_EQ(CalcMinimumFunction(smf, 0, 0, 0, 0), 1);
  ASSERT_EQ(CalcMinimumFunction(imf, 1, float(x0[0]), float(x0[1]), float(x0[2])), 1);
  const double x0f[3] = {float(x0[0]), float(x0[1]), float(x0[2])};
  // Every section of a small map; about a dozen spread over a larger one.
  const int every = std::max(1, patterson.gridNz / 12);
  for (int z = 0; z < patterson.gridNz; z += every)
    for (int x = 0; x < patterson.gridNx; ++x)
      for (int y = 0; y < patterson.gridNy; ++y) {
        const int i[3] = {x, y, z};
        ASSERT_EQ(smf.GridValue(x, y, z), ExactSymmetryMinimum(patterson, i)) << x << " " << y << " " << z;
        ASSERT_EQ(imf.GridValue(x, y, z), ImageMinimumDefinition(patterson, i, x0f)) << x << " " << y << " " << z;
      }
}

// Grids whose axes mixed by a rotation differ in size: the indices are then not
// linear in the grid point and are taken point by point.
TEST(MinimumFunctionExactTest, MixedAxesOfDifferentSizes) {
  for (const char* group : {"P 3", "P 4 3 2", "R -3 :H"}) {
    SCOPED_TRACE(group);
    MapModel m;
    m.cell = {10, 10, 10, 90, 90, 90};
    DeriveCellGeometry(m);
    m.symCount = ExpandSpaceGroup(group, m.symRotations, m.symTranslations);
    ASSERT_GT(m.symCount, 1);
    m.gridNx = 12;
    m.gridNy = 18;
    m.gridNz = 10;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-5, 40);
    m.gridSections.assign(10, std::vector<float>(12 * 18));
    m.gridMax = -1e6f;
    for (auto& s : m.gridSections)
      for (float& v : s) m.gridMax = std::max(m.gridMax, v = value(random));
    m.hasMapGrid = 1;
    ExpectBothFunctionsExact(m);
  }
}

TEST(MinimumFunctionExactTest, CancelledLeavesTheMapAsItWas) {
  const MapModel patterson =
      RealMap("cod2004924_P21c/structure.cif", "cod2004924_P21c/calculated.fcf", 0.3f, true);
  MapModel m = patterson;
  std::atomic<bool> cancel{true};
  CalcProgress progress;
  progress.cancel = &cancel;
  EXPECT_EQ(CalcMinimumFunction(m, 0, 0, 0, 0, progress), 0);
  EXPECT_EQ(m.gridSections, patterson.gridSections);
  EXPECT_EQ(m.isPatterson, 1);
}

}  // namespace

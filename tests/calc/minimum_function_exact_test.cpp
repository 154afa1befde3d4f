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
#include "model/space_group.h"
#include "real_map.h"

namespace zelka {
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
  const int n[3] = {m.grid.nx, m.grid.ny, m.grid.nz};
  const auto& ops = m.crystal.symOps;
  float best = m.grid.maxValue;
  for (std::size_t k = 1; k < ops.size(); ++k) {
    int g[3];
    for (int e = 0; e < 3; ++e) {
      Fraction d{i[e], n[e]};
      for (int j = 0; j < 3; ++j)
        d = Add(d, {-std::lround(ops[k].rotation[e][j]) * i[j], n[j]});
      d = Add(d, {-std::lround(ops[k].translation[e] * 24), 24});
      g[e] = FloorMod({d.num * n[e], d.den}, n[e]);
    }
    const float v = m.grid.At(g[0], g[1], g[2]);
    if (v < best) best = v;
  }
  return best;
}

// P(p - R x0 - t) over all k, N d in double with the 1e-6 allowance.
float ImageMinimumDefinition(const MapModel& m, const int* i, const double* x0) {
  const int n[3] = {m.grid.nx, m.grid.ny, m.grid.nz};
  const auto& ops = m.crystal.symOps;
  float best = m.grid.maxValue;
  for (std::size_t k = 0; k < ops.size(); ++k) {
    int g[3];
    for (int e = 0; e < 3; ++e) {
      double u = ops[k].translation[e];
      for (int j = 0; j < 3; ++j) u += std::lround(ops[k].rotation[e][j]) * x0[j];
      const double nd = n[e] * (static_cast<double>(i[e]) / n[e] - (u - std::floor(u)));
      const auto f = static_cast<std::int64_t>(std::floor(nd + 1e-6));
      g[e] = static_cast<int>(((f % n[e]) + n[e]) % n[e]);
    }
    const float v = m.grid.At(g[0], g[1], g[2]);
    if (v < best) best = v;
  }
  return best;
}

void ExpectBothFunctionsExact(const MapModel& patterson) {
  const double x0[3] = {0.2131, 0.0712, 0.4519};
  MapModel smf = patterson, imf = patterson;
  ASSERT_TRUE(CalcMinimumFunction(smf.grid, smf.crystal.symOps, MinimumFunction::Symmetry, {}).ok());
  ASSERT_TRUE(CalcMinimumFunction(imf.grid, imf.crystal.symOps, MinimumFunction::Image, {float(x0[0]), float(x0[1]), float(x0[2])}).ok());
  const double x0f[3] = {float(x0[0]), float(x0[1]), float(x0[2])};
  // Every section of a small map; about a dozen spread over a larger one.
  const int every = std::max(1, patterson.grid.nz / 12);
  for (int z = 0; z < patterson.grid.nz; z += every)
    for (int x = 0; x < patterson.grid.nx; ++x)
      for (int y = 0; y < patterson.grid.ny; ++y) {
        const int i[3] = {x, y, z};
        ASSERT_EQ(smf.grid.At(x, y, z), ExactSymmetryMinimum(patterson, i)) << x << " " << y << " " << z;
        ASSERT_EQ(imf.grid.At(x, y, z), ImageMinimumDefinition(patterson, i, x0f)) << x << " " << y << " " << z;
      }
}

// Grids whose axes mixed by a rotation differ in size: the indices are then not
// linear in the grid point and are taken point by point.
TEST(MinimumFunctionExactTest, MixedAxesOfDifferentSizes) {
  for (const char* group : {"P 3", "P 4 3 2", "R -3 :H"}) {
    SCOPED_TRACE(group);
    MapModel m;
    m.crystal.SetCell({10, 10, 10, 90, 90, 90});
    m.crystal.symOps = SpaceGroupOperations(group);
    ASSERT_GT(m.crystal.operationCount(), 1);
    m.grid.Resize(12, 18, 10);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-5, 40);
    m.grid.maxValue = -1e6f;
    for (float& v : m.grid.values) m.grid.maxValue = std::max(m.grid.maxValue, v = value(random));
    m.grid.calculated = true;
    ExpectBothFunctionsExact(m);
  }
}

TEST(MinimumFunctionExactTest, CancelledLeavesTheMapAsItWas) {
  const MapModel patterson =
      RealMap("cod2004924_P21c/structure.cif", "cod2004924_P21c/calculated.fcf", 0.3f, true);
  // At once, and part-way: at the first report of the rows done.
  for (const bool atOnce : {true, false}) {
    for (const MinimumFunction kind : {MinimumFunction::Symmetry, MinimumFunction::Image}) {
      MapModel m = patterson;
      std::atomic<bool> cancel{atOnce};
      CalcProgress progress;
      progress.cancel = &cancel;
      progress.report = [&](double) { cancel = true; };
      EXPECT_TRUE(CalcMinimumFunction(m.grid, m.crystal.symOps, kind, {0.1f, 0.2f, 0.3f}, progress).cancelled());
      EXPECT_EQ(m.grid.values, patterson.grid.values);
      EXPECT_EQ(m.grid.kind, MapKind::Patterson);
    }
  }
}

}  // namespace
}  // namespace zelka

#include "calc/minimum_function.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "model/crystal.h"
#include "model/space_group.h"
#include "real_map.h"

namespace zelka {

namespace {

// A Patterson-like map filled by hand with distinct random values, so that a
// value read at the wrong grid point shows.
MapModel RandomMap(const char* group, int nx, int ny, int nz, unsigned seed) {
  MapModel model;
  model.crystal.SetCell({10, 12, 14, 90, 90, 90});
  model.crystal.symOps = SpaceGroupOperations(group);
  EXPECT_GT(model.crystal.operationCount(), 0) << group;
  model.grid.Resize(nx, ny, nz);
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-5, 40);
  model.grid.minValue = 1e6f;
  model.grid.maxValue = -1e6f;
  for (float& v : model.grid.values) {
    v = value(random);
    model.grid.minValue = std::min(model.grid.minValue, v);
    model.grid.maxValue = std::max(model.grid.maxValue, v);
  }
  model.grid.scale = 512 / std::max(std::fabs(model.grid.minValue), std::fabs(model.grid.maxValue));
  model.display.densityScale = 3.5f;
  model.grid.calculated = 1;
  model.grid.kind = MapKind::Patterson;
  return model;
}

int Mod(int v, int n) { return ((v % n) + n) % n; }

// The symmetry minimum function on a grid whose steps are exact binary
// fractions, from integer index arithmetic: P(i - R i - N t) over k >= 1.
// With operations whose translations are halves and quarters every index is
// exact, so the function must agree bit for bit.
float IntegerSymmetryMinimum(const MapModel& p, int ix, int iy, int iz) {
  const int n[3] = {p.grid.nx, p.grid.ny, p.grid.nz};
  const int i[3] = {ix, iy, iz};
  float m = p.grid.maxValue;
  for (int k = 1; k < p.crystal.operationCount(); ++k) {
    int g[3];
    for (int e = 0; e < 3; ++e) {
      int image = 0;
      for (int j = 0; j < 3; ++j)
        image += static_cast<int>(p.crystal.symOps[k].rotation[e][j]) * i[j] * n[e] / n[j];
      const int shift = static_cast<int>(std::lround(p.crystal.symOps[k].translation[e] * n[e]));
      g[e] = Mod(i[e] - image - shift, n[e]);
    }
    m = std::min(m, p.grid.At(g[0], g[1], g[2]));
  }
  return m;
}

TEST(SymmetryMinimumTest, P1HasNoOperationAndGivesGridMaxEverywhere) {
  MapModel model = RandomMap("P 1", 8, 6, 10, 1);
  const float max = model.grid.maxValue, min = model.grid.minValue, scale = model.grid.scale;
  ASSERT_TRUE(CalcMinimumFunction(model.grid, model.crystal.symOps, MinimumFunction::Symmetry, {}).ok());
  for (float v : model.grid.values) ASSERT_EQ(v, max);
  EXPECT_EQ(model.grid.kind, MapKind::MinimumFunction);
  EXPECT_EQ(model.grid.maxValue, max);
  EXPECT_EQ(model.grid.minValue, min);
  EXPECT_EQ(model.grid.scale, scale);
  EXPECT_EQ(model.display.densityScale, 3.5f);
}

TEST(SymmetryMinimumTest, ReadsThePattersonAtTheHarkerVectors) {
  struct Case {
    const char* group;
    int nx, ny, nz;
  };
  // P -1: the inversion reads P(2p); P 1 1 2: the twofold along c reads
  // P(2x, 2y, 0); P 1 21/c 1: screw axis and glide plane with halves.
  for (const Case& c : {Case{"P -1", 16, 8, 32}, Case{"P 1 1 2", 16, 16, 8},
                        Case{"P 1 21/c 1", 8, 16, 16}, Case{"P 21 21 21", 16, 8, 16}}) {
    SCOPED_TRACE(c.group);
    const MapModel patterson = RandomMap(c.group, c.nx, c.ny, c.nz, 7);
    MapModel model = patterson;
    ASSERT_TRUE(CalcMinimumFunction(model.grid, model.crystal.symOps, MinimumFunction::Symmetry, {}).ok());
    for (int ix = 0; ix < c.nx; ++ix)
      for (int iy = 0; iy < c.ny; ++iy)
        for (int iz = 0; iz < c.nz; ++iz)
          ASSERT_EQ(model.grid.At(ix, iy, iz), IntegerSymmetryMinimum(patterson, ix, iy, iz))
              << ix << " " << iy << " " << iz;
  }
  // Spelled out for the inversion at one point: (3, 5, 7) reads (6, 10, 14).
  const MapModel patterson = RandomMap("P -1", 16, 16, 16, 3);
  MapModel model = patterson;
  CalcMinimumFunction(model.grid, model.crystal.symOps, MinimumFunction::Symmetry, {});
  EXPECT_EQ(model.grid.At(3, 5, 7),
            std::min(patterson.grid.maxValue, patterson.grid.At(6, 10, 14)));
  EXPECT_EQ(model.grid.At(9, 12, 15),
            std::min(patterson.grid.maxValue, patterson.grid.At(2, 8, 14)));
}

TEST(ImageMinimumTest, P1AboutAGridPointIsTheShiftedPatterson) {
  const MapModel patterson = RandomMap("P 1", 16, 8, 32, 5);
  MapModel model = patterson;
  ASSERT_TRUE(CalcMinimumFunction(model.grid, model.crystal.symOps, MinimumFunction::Image,
                                {0.25f, 0.5f, 0.125f}).ok());
  for (int ix = 0; ix < 16; ++ix)
    for (int iy = 0; iy < 8; ++iy)
      for (int iz = 0; iz < 32; ++iz)
        ASSERT_EQ(model.grid.At(ix, iy, iz),
                  patterson.grid.At(Mod(ix - 4, 16), Mod(iy - 4, 8), Mod(iz - 4, 32)));
  EXPECT_EQ(model.grid.kind, MapKind::MinimumFunction);
}

TEST(ImageMinimumTest, UsesEveryImageOfTheAtomIncludingTheIdentity) {
  const MapModel patterson = RandomMap("P -1", 16, 16, 16, 9);
  MapModel model = patterson;
  // Atom at (1/4, 1/8, 1/2): images at it and at (3/4, 7/8, 1/2).
  ASSERT_TRUE(CalcMinimumFunction(model.grid, model.crystal.symOps, MinimumFunction::Image,
                                {0.25f, 0.125f, 0.5f}).ok());
  for (int ix = 0; ix < 16; ++ix)
    for (int iy = 0; iy < 16; ++iy)
      for (int iz = 0; iz < 16; ++iz) {
        const float a = patterson.grid.At(Mod(ix - 4, 16), Mod(iy - 2, 16), Mod(iz - 8, 16));
        const float b = patterson.grid.At(Mod(ix - 12, 16), Mod(iy - 14, 16), Mod(iz - 8, 16));
        ASSERT_EQ(model.grid.At(ix, iy, iz), std::min({patterson.grid.maxValue, a, b}));
      }
}

TEST(ImageMinimumTest, AVectorJustBelowOneReadsIndexZero) {
  // p - x0 = -1e-9 at the origin: reduced it becomes 1 - 1e-9, which is 1 as a
  // float, so N * d is N and the value is read at index 0, not N - 1.
  const MapModel patterson = RandomMap("P 1", 10, 6, 6, 11);
  ASSERT_NE(patterson.grid.At(0, 0, 0), patterson.grid.At(9, 0, 0));
  MapModel model = patterson;
  ASSERT_TRUE(CalcMinimumFunction(model.grid, model.crystal.symOps, MinimumFunction::Image, {1e-9f, 0, 0}).ok());
  EXPECT_EQ(model.grid.At(0, 0, 0), patterson.grid.At(0, 0, 0));
  // Positions outside the cell are reduced like any other (exact binary steps).
  const MapModel binary = RandomMap("P 1", 16, 8, 8, 12);
  MapModel shifted = binary;
  ASSERT_TRUE(CalcMinimumFunction(shifted.grid, shifted.crystal.symOps, MinimumFunction::Image,
                                {-2.0f, 3.0f, 1.0f}).ok());
  EXPECT_EQ(shifted.grid.values, binary.grid.values);
}

TEST(MinimumFunctionTest, WithoutAGridMapNothingHappens) {
  MapModel model;
  // A failure with its reason, not a cancel.
  const Status none =
      CalcMinimumFunction(model.grid, model.crystal.symOps, MinimumFunction::Symmetry, {});
  EXPECT_FALSE(none.ok());
  EXPECT_FALSE(none.cancelled());
  EXPECT_NE(none.reason().find("no grid map"), std::string::npos);
  EXPECT_FALSE(CalcMinimumFunction(model.grid, model.crystal.symOps, MinimumFunction::Image,
                                {0.1f, 0.2f, 0.3f}).ok());
  EXPECT_TRUE(model.grid.values.empty());
}

TEST(MinimumFunctionTest, RealPattersonValuesStayBetweenItsExtremes) {
  // A real Patterson map of a P 1 21/c 1 structure.
  const MapModel patterson =
      RealMap("cod2004924_P21c/structure.cif", "cod2004924_P21c/calculated.fcf", 0.4f, true);
  ASSERT_EQ(patterson.grid.kind, MapKind::Patterson);
  for (MinimumFunction mode : {MinimumFunction::Symmetry, MinimumFunction::Image}) {
    SCOPED_TRACE(static_cast<int>(mode));
    MapModel model = patterson;
    ASSERT_TRUE(CalcMinimumFunction(model.grid, model.crystal.symOps, mode, {0.2131f, 0.0712f, 0.4519f}).ok());
    EXPECT_EQ(model.grid.nx, patterson.grid.nx);
    EXPECT_EQ(model.grid.values.size(), patterson.grid.values.size());
    EXPECT_EQ(model.grid.minValue, patterson.grid.minValue);
    EXPECT_EQ(model.grid.maxValue, patterson.grid.maxValue);
    EXPECT_EQ(model.grid.scale, patterson.grid.scale);
    EXPECT_EQ(model.display.densityScale, patterson.display.densityScale);
    EXPECT_EQ(model.grid.kind, MapKind::MinimumFunction);
    float low = 1e30f, high = -1e30f;
    for (float v : model.grid.values) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
    EXPECT_GE(low, patterson.grid.minValue);
    EXPECT_LE(high, patterson.grid.maxValue);
    EXPECT_LT(high, patterson.grid.maxValue);  // the origin peak is read only at Harker points
    EXPECT_NE(model.grid.values, patterson.grid.values);
  }
}

}  // namespace

}  // namespace zelka

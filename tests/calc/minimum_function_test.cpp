#include "calc/minimum_function.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "model/cell_geometry.h"
#include "model/space_group.h"
#include "real_map.h"

namespace {

// A Patterson-like map filled by hand with distinct random values, so that a
// value read at the wrong grid point shows.
MapModel RandomMap(const char* group, int nx, int ny, int nz, unsigned seed) {
  MapModel model;
  model.cell = {10, 12, 14, 90, 90, 90};
  DeriveCellGeometry(model);
  model.symCount = ExpandSpaceGroup(group, model.symRotations, model.symTranslations);
  EXPECT_GT(model.symCount, 0) << group;
  model.gridNx = nx;
  model.gridNy = ny;
  model.gridNz = nz;
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-5, 40);
  model.gridSections.assign(static_cast<size_t>(nz),
                            std::vector<float>(static_cast<size_t>(nx) * ny));
  model.gridMin = 1e6f;
  model.gridMax = -1e6f;
  for (auto& section : model.gridSections) {
    for (float& v : section) {
      v = value(random);
      model.gridMin = std::min(model.gridMin, v);
      model.gridMax = std::max(model.gridMax, v);
    }
  }
  model.gridScale = 512 / std::max(std::fabs(model.gridMin), std::fabs(model.gridMax));
  model.displayScale = 3.5f;
  model.hasMapGrid = 1;
  model.isPatterson = 1;
  return model;
}

int Mod(int v, int n) { return ((v % n) + n) % n; }

// The symmetry minimum function on a grid whose steps are exact binary
// fractions, from integer index arithmetic: P(i - R i - N t) over k >= 1.
// With operations whose translations are halves and quarters every index is
// exact, so the function must agree bit for bit.
float IntegerSymmetryMinimum(const MapModel& p, int ix, int iy, int iz) {
  const int n[3] = {p.gridNx, p.gridNy, p.gridNz};
  const int i[3] = {ix, iy, iz};
  float m = p.gridMax;
  for (int k = 1; k < p.symCount; ++k) {
    int g[3];
    for (int e = 0; e < 3; ++e) {
      int image = 0;
      for (int j = 0; j < 3; ++j)
        image += static_cast<int>(p.symRotations[k][e][j]) * i[j] * n[e] / n[j];
      const int shift = static_cast<int>(std::lround(p.symTranslations[k][e] * n[e]));
      g[e] = Mod(i[e] - image - shift, n[e]);
    }
    m = std::min(m, p.GridValue(g[0], g[1], g[2]));
  }
  return m;
}

TEST(SymmetryMinimumTest, P1HasNoOperationAndGivesGridMaxEverywhere) {
  MapModel model = RandomMap("P 1", 8, 6, 10, 1);
  const float max = model.gridMax, min = model.gridMin, scale = model.gridScale;
  ASSERT_EQ(CalcMinimumFunction(model, 0, 0, 0, 0), 1);
  for (const auto& section : model.gridSections)
    for (float v : section) ASSERT_EQ(v, max);
  EXPECT_EQ(model.isPatterson, 0);
  EXPECT_EQ(model.gridMax, max);
  EXPECT_EQ(model.gridMin, min);
  EXPECT_EQ(model.gridScale, scale);
  EXPECT_EQ(model.displayScale, 3.5f);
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
    ASSERT_EQ(CalcMinimumFunction(model, 0, 0, 0, 0), 1);
    for (int ix = 0; ix < c.nx; ++ix)
      for (int iy = 0; iy < c.ny; ++iy)
        for (int iz = 0; iz < c.nz; ++iz)
          ASSERT_EQ(model.GridValue(ix, iy, iz), IntegerSymmetryMinimum(patterson, ix, iy, iz))
              << ix << " " << iy << " " << iz;
  }
  // Spelled out for the inversion at one point: (3, 5, 7) reads (6, 10, 14).
  const MapModel patterson = RandomMap("P -1", 16, 16, 16, 3);
  MapModel model = patterson;
  CalcMinimumFunction(model, 0, 0, 0, 0);
  EXPECT_EQ(model.GridValue(3, 5, 7), std::min(patterson.gridMax, patterson.GridValue(6, 10, 14)));
  EXPECT_EQ(model.GridValue(9, 12, 15), std::min(patterson.gridMax, patterson.GridValue(2, 8, 14)));
}

TEST(ImageMinimumTest, P1AboutAGridPointIsTheShiftedPatterson) {
  const MapModel patterson = RandomMap("P 1", 16, 8, 32, 5);
  MapModel model = patterson;
  ASSERT_EQ(CalcMinimumFunction(model, 1, 0.25f, 0.5f, 0.125f), 1);
  for (int ix = 0; ix < 16; ++ix)
    for (int iy = 0; iy < 8; ++iy)
      for (int iz = 0; iz < 32; ++iz)
        ASSERT_EQ(model.GridValue(ix, iy, iz),
                  patterson.GridValue(Mod(ix - 4, 16), Mod(iy - 4, 8), Mod(iz - 4, 32)));
  EXPECT_EQ(model.isPatterson, 0);
}

TEST(ImageMinimumTest, UsesEveryImageOfTheAtomIncludingTheIdentity) {
  const MapModel patterson = RandomMap("P -1", 16, 16, 16, 9);
  MapModel model = patterson;
  // Atom at (1/4, 1/8, 1/2): images at it and at (3/4, 7/8, 1/2).
  ASSERT_EQ(CalcMinimumFunction(model, 1, 0.25f, 0.125f, 0.5f), 1);
  for (int ix = 0; ix < 16; ++ix)
    for (int iy = 0; iy < 16; ++iy)
      for (int iz = 0; iz < 16; ++iz) {
        const float a = patterson.GridValue(Mod(ix - 4, 16), Mod(iy - 2, 16), Mod(iz - 8, 16));
        const float b = patterson.GridValue(Mod(ix - 12, 16), Mod(iy - 14, 16), Mod(iz - 8, 16));
        ASSERT_EQ(model.GridValue(ix, iy, iz), std::min({patterson.gridMax, a, b}));
      }
}

TEST(ImageMinimumTest, AVectorJustBelowOneReadsIndexZero) {
  // p - x0 = -1e-9 at the origin: reduced it becomes 1 - 1e-9, which is 1 as a
  // float, so N * d is N and the value is read at index 0, not N - 1.
  const MapModel patterson = RandomMap("P 1", 10, 6, 6, 11);
  ASSERT_NE(patterson.GridValue(0, 0, 0), patterson.GridValue(9, 0, 0));
  MapModel model = patterson;
  ASSERT_EQ(CalcMinimumFunction(model, 1, 1e-9f, 0, 0), 1);
  EXPECT_EQ(model.GridValue(0, 0, 0), patterson.GridValue(0, 0, 0));
  // Positions outside the cell are reduced like any other (exact binary steps).
  const MapModel binary = RandomMap("P 1", 16, 8, 8, 12);
  MapModel shifted = binary;
  ASSERT_EQ(CalcMinimumFunction(shifted, 1, -2.0f, 3.0f, 1.0f), 1);
  EXPECT_EQ(shifted.gridSections, binary.gridSections);
}

TEST(MinimumFunctionTest, WithoutAGridMapNothingHappens) {
  MapModel model;
  EXPECT_EQ(CalcMinimumFunction(model, 0, 0, 0, 0), 0);
  EXPECT_EQ(CalcMinimumFunction(model, 1, 0.1f, 0.2f, 0.3f), 0);
  EXPECT_TRUE(model.gridSections.empty());
}

TEST(MinimumFunctionTest, RealPattersonValuesStayBetweenItsExtremes) {
  // A real Patterson map of a P 1 21/c 1 structure.
  const MapModel patterson =
      RealMap("cod2004924_P21c/structure.cif", "cod2004924_P21c/calculated.fcf", 0.4f, true);
  ASSERT_EQ(patterson.isPatterson, 1);
  for (int mode = 0; mode < 2; ++mode) {
    SCOPED_TRACE(mode);
    MapModel model = patterson;
    ASSERT_EQ(CalcMinimumFunction(model, mode, 0.2131f, 0.0712f, 0.4519f), 1);
    EXPECT_EQ(model.gridNx, patterson.gridNx);
    EXPECT_EQ(model.gridSections.size(), patterson.gridSections.size());
    EXPECT_EQ(model.gridMin, patterson.gridMin);
    EXPECT_EQ(model.gridMax, patterson.gridMax);
    EXPECT_EQ(model.gridScale, patterson.gridScale);
    EXPECT_EQ(model.displayScale, patterson.displayScale);
    EXPECT_EQ(model.isPatterson, 0);
    float low = 1e30f, high = -1e30f;
    for (const auto& section : model.gridSections)
      for (float v : section) {
        low = std::min(low, v);
        high = std::max(high, v);
      }
    EXPECT_GE(low, patterson.gridMin);
    EXPECT_LE(high, patterson.gridMax);
    EXPECT_LT(high, patterson.gridMax);  // the origin peak is read only at Harker points
    EXPECT_NE(model.gridSections, patterson.gridSections);
  }
}

}  // namespace

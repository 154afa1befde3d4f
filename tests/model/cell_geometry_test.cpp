#include "model/cell_geometry.h"
#include "model/rounding.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CellGeometry, HexagonalCellAndVolume) {
  MapModel m;
  m.cell = {10, 10, 20, 90, 90, 120};
  ASSERT_TRUE(DeriveCellGeometry(m));
  // B = (-b/2, b sqrt(3)/2, 0) relative to the corner at the origin.
  const Vec3f& o = m.cellCorners[0];
  const Vec3f& b = m.cellCorners[2];
  EXPECT_NEAR(b[0] - o[0], -5, 1e-3);
  EXPECT_NEAR(b[1] - o[1], 5 * std::sqrt(3.0f), 1e-3);
  EXPECT_NEAR(CellVolume(m), 10 * 10 * 20 * std::sqrt(3.0f) / 2, 0.5);
  EXPECT_NEAR(m.faceNormals[1][0], std::sqrt(3.0f) / 2, 1e-4);  // b x c, perpendicular to b
}

TEST(CellGeometry, DegenerateCellsAreFlaggedWithoutNaN) {
  const std::array<float, 6> bad[] = {
      {0, 10, 10, 90, 90, 90},     {10, 10, 10, 0, 90, 90},  {10, 10, 10, 90, 180, 90},
      {10, 10, 10, 120, 120, 120}, {-5, 10, 10, 90, 90, 90}, {NAN, 10, 10, 90, 90, 90},
      {1e30f, 10, 10, 90, 90, 90}, {10, 10, 10, 60, 60, 120},
  };
  for (const auto& cell : bad) {
    MapModel m;
    m.cell = cell;
    EXPECT_FALSE(DeriveCellGeometry(m)) << cell[0] << " " << cell[3] << " " << cell[4];
    EXPECT_FALSE(m.cellIsValid);
    EXPECT_TRUE(std::isfinite(m.viewExtent));
    for (const auto& n : m.faceNormals)
      for (float v : n) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(RoundHalfAway, HalvesAwayFromZeroAndNoOverflow) {
  EXPECT_EQ(RoundHalfAway(2.5f), 3);
  EXPECT_EQ(RoundHalfAway(-2.5f), -3);
  EXPECT_EQ(RoundHalfAway(2.49f), 2);
  EXPECT_EQ(RoundHalfAway(-2.49f), -2);
  EXPECT_EQ(RoundHalfAway(0.0f), 0);
  EXPECT_EQ(RoundHalfAway(7.9999995f), 8);  // v + 1 in float would give 9
  EXPECT_EQ(RoundHalfAway(-7.9999995f), -8);
  EXPECT_EQ(RoundHalfAway(1e30f), INT_MAX);
  EXPECT_EQ(RoundHalfAway(-1e30f), INT_MIN);
  EXPECT_EQ(RoundHalfAway(NAN), 0);
}

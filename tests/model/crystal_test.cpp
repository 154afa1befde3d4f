#include "model/crystal.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/map_model.h"
#include "model/rounding.h"

namespace zelka {

TEST(Crystal, HexagonalCellAndVolume) {
  Crystal crystal;
  ASSERT_TRUE(crystal.SetCell({10, 10, 20, 90, 90, 120}));
  ASSERT_TRUE(crystal.cellIsValid());
  // B = (-b/2, b sqrt(3)/2, 0) relative to the corner at the origin.
  const Vec3f& o = crystal.geometry().corners[0];
  const Vec3f& b = crystal.geometry().corners[2];
  EXPECT_NEAR(b[0] - o[0], -5, 1e-3);
  EXPECT_NEAR(b[1] - o[1], 5 * std::sqrt(3.0f), 1e-3);
  EXPECT_NEAR(crystal.volume(), 10 * 10 * 20 * std::sqrt(3.0f) / 2, 0.5);
  EXPECT_NEAR(crystal.geometry().faceNormals[1][0], std::sqrt(3.0f) / 2,
              1e-4);  // b x c, perpendicular to b
}

TEST(Crystal, DegenerateCellsAreFlaggedWithoutNaN) {
  const std::array<float, 6> bad[] = {
      {0, 10, 10, 90, 90, 90},     {10, 10, 10, 0, 90, 90},   {10, 10, 10, 90, 180, 90},
      {10, 10, 10, 120, 120, 120}, {-5, 10, 10, 90, 90, 90},  {NAN, 10, 10, 90, 90, 90},
      {1e30f, 10, 10, 90, 90, 90}, {10, 10, 10, 60, 60, 120},
  };
  for (const auto& cell : bad) {
    Crystal crystal;
    EXPECT_FALSE(crystal.SetCell(cell)) << cell[0] << " " << cell[3] << " " << cell[4];
    EXPECT_FALSE(crystal.cellIsValid());
    EXPECT_TRUE(std::isfinite(crystal.geometry().viewExtent));
    for (const auto& n : crystal.geometry().faceNormals)
      for (float v : n) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(Crystal, SettingTheCellDerivesItsGeometryAgain) {
  Crystal crystal;
  const CellGeometry cube = crystal.geometry();
  crystal.SetCell({5, 6, 7, 90, 90, 90});
  EXPECT_NEAR(crystal.volume(), 210, 1e-3);
  EXPECT_NEAR(crystal.geometry().viewExtent, std::sqrt(25.0f + 36 + 49), 1e-4);
  crystal.SetCell({1, 1, 1, 90, 90, 90});
  EXPECT_EQ(crystal.geometry().metric, cube.metric);
  EXPECT_EQ(crystal.geometry().viewExtent, cube.viewExtent);
}

TEST(MapModel, ConstructionValues) {
  const MapModel m;
  EXPECT_EQ(m.crystal.operationCount(), 1);
  EXPECT_EQ(std::string(m.crystal.spaceGroupHM.data()), std::string(20, ' '));
  EXPECT_EQ(m.crystal.cell(), (std::array<float, 6>{1, 1, 1, 90, 90, 90}));
  EXPECT_EQ(m.reflections.count(), 0);
  EXPECT_EQ(m.display.densityMode, DensityMode::None);
  EXPECT_FALSE(m.grid.calculated);
  EXPECT_NEAR(m.crystal.geometry().viewExtent, 1.732f, 1e-3);
  EXPECT_TRUE(m.crystal.cellIsValid());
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

}  // namespace zelka

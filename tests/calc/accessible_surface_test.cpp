// The sampled accessible surface against the analytic area of one sphere, two
// overlapping spheres, and a sphere cut by its own periodic images.
#include "calc/accessible_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zelka {

namespace {

constexpr double Pi = std::numbers::pi;

CellSphere At(double x, double y, double z, double r) { return {{x, y, z}, r, "C"}; }

/// The area of sphere 1 outside sphere 2, centres d apart (they intersect).
double OutsideOther(double r1, double r2, double d) {
  const double x = (d * d + r1 * r1 - r2 * r2) / (2 * d);  // centre 1 to the cutting plane
  return 4 * Pi * r1 * r1 - 2 * Pi * r1 * (r1 - x);
}

TEST(AccessibleSurface, MatchesAnalyticAreas) {
  SurfaceSampling sampling;
  sampling.pointsPerSphere = 40000;
  sampling.threads = 2;
  const std::array<double, 6> big{40, 40, 40, 90, 90, 90};
  // One sphere: every point counts. Radius 1.3 x 1.122 + probe.
  {
    const double area = AccessibleSurfaceArea(big, {At(0.5, 0.5, 0.5, 1.3)}, 1.0, 1.0, sampling);
    EXPECT_NEAR(area, 4 * Pi * 2.3 * 2.3, 1e-9);
    const double lj = AccessibleSurfaceArea(big, {At(0.5, 0.5, 0.5, 1.3)}, 1.0,
                                            LennardJonesMinimumFactor, sampling);
    EXPECT_NEAR(lj, 4 * Pi * std::pow(2.3 * LennardJonesMinimumFactor, 2), 1e-9);
  }
  // Two equal spheres 2 A apart, contact radii 2.5 each.
  {
    const double area = AccessibleSurfaceArea(
        big, {At(0.5, 0.5, 0.5, 1.5), At(0.55, 0.5, 0.5, 1.5)}, 1.0, 1.0, sampling);
    EXPECT_NEAR(area, 2 * OutsideOther(2.5, 2.5, 2.0), 0.01 * area);
  }
  // Unequal spheres (contact radii 2.0 and 3.0) 2.5 A apart along a skew
  // direction of a monoclinic cell.
  {
    const std::array<double, 6> mono{30, 32, 34, 90, 110, 90};
    // a displacement of 2.5 A along the cell's a axis
    const double area = AccessibleSurfaceArea(
        mono, {At(0.3, 0.4, 0.5, 1.0), At(0.3 + 2.5 / 30, 0.4, 0.5, 2.0)}, 1.0, 1.0, sampling);
    EXPECT_NEAR(area, OutsideOther(2.0, 3.0, 2.5) + OutsideOther(3.0, 2.0, 2.5), 0.01 * area);
  }
  // One sphere of radius 2.4 in a cubic cell of 4 A: its six images cut caps
  // of height 0.4 that do not meet.
  {
    const std::array<double, 6> small{4, 4, 4, 90, 90, 90};
    const double area = AccessibleSurfaceArea(small, {At(0.1, 0.2, 0.3, 2.4)}, 0.0, 1.0, sampling);
    EXPECT_NEAR(area, 4 * Pi * 2.4 * 2.4 - 6 * 2 * Pi * 2.4 * 0.4, 0.01 * area);
  }
}

TEST(AccessibleSurface, SameForAnyNumberOfThreads) {
  const std::array<double, 6> cell{9, 10, 11, 80, 95, 100};
  std::vector<CellSphere> spheres;
  for (int k = 0; k < 40; ++k)
    spheres.push_back(At(std::fmod(0.137 * k, 1.0), std::fmod(0.291 * k, 1.0), std::fmod(0.533 * k, 1.0),
                         1.2 + 0.02 * k));
  SurfaceSampling one, three;
  one.threads = 1;
  three.threads = 3;
  EXPECT_EQ(AccessibleSurfaceArea(cell, spheres, 1.657, LennardJonesMinimumFactor, one),
            AccessibleSurfaceArea(cell, spheres, 1.657, LennardJonesMinimumFactor, three));
}

}  // namespace

}  // namespace zelka

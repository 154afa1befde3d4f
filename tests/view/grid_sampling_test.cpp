// Sampling a periodic grid between its points, checked against gemmi's grid
// interpolation on the same values.
#include "view/grid_sampling.h"

#include <gemmi/grid.hpp>
#include <gtest/gtest.h>

#include <random>
#include <vector>

using zelka::GridSampling;
using zelka::PeriodicGrid;
using zelka::SampleGrid;

namespace {

struct RandomGrid {
  gemmi::Grid<float> peer;
  PeriodicGrid view;

  RandomGrid(int nx, int ny, int nz, unsigned seed) {
    peer.set_size_without_checking(nx, ny, nz);
    std::mt19937 random(seed);
    std::normal_distribution<float> value(0, 1);
    for (float& v : peer.data) v = value(random);
    view = zelka::XFastestGrid(peer.data.data(), nx, ny, nz);  // gemmi stores x fastest
  }
};

}  // namespace

TEST(GridSampling, AgreesWithGemmiBetweenPoints) {
  RandomGrid g(12, 9, 7, 3);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> fraction(-1.5, 2.5);  // across several cells
  for (int k = 0; k < 2000; ++k) {
    const double f[3] = {fraction(random), fraction(random), fraction(random)};
    const gemmi::Fractional gf(f[0], f[1], f[2]);
    EXPECT_NEAR(SampleGrid(g.view, GridSampling::Trilinear, f[0], f[1], f[2]),
                g.peer.interpolate_value(gf), 2e-5)
        << f[0] << " " << f[1] << " " << f[2];
    EXPECT_NEAR(SampleGrid(g.view, GridSampling::Tricubic, f[0], f[1], f[2]),
                g.peer.tricubic_interpolation(gf), 2e-5)
        << f[0] << " " << f[1] << " " << f[2];
  }
}

TEST(GridSampling, EveryModeGivesTheValueAtAGridPoint) {
  RandomGrid g(8, 6, 10, 5);
  for (int z = 0; z < 10; ++z)
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        const float expected = g.peer.get_value(x, y, z);
        for (GridSampling mode :
             {GridSampling::Nearest, GridSampling::Trilinear, GridSampling::Tricubic}) {
          // The same point one cell over on every axis.
          EXPECT_NEAR(SampleGrid(g.view, mode, x / 8.0 + 1, y / 6.0 - 1, z / 10.0 + 2), expected,
                      1e-5);
        }
      }
}

TEST(GridSampling, NearestRoundsHalvesAwayFromZeroAndEmptyGridsGiveZero) {
  RandomGrid g(4, 4, 4, 9);
  // Fraction 0.375 is grid coordinate 1.5: point 2. The fraction is wrapped
  // first: -0.125 is 0.875, coordinate 3.5, point 4, which is point 0.
  EXPECT_EQ(SampleGrid(g.view, GridSampling::Nearest, 0.375, 0, 0), g.peer.get_value(2, 0, 0));
  EXPECT_EQ(SampleGrid(g.view, GridSampling::Nearest, -0.125, 0, 0), g.peer.get_value(0, 0, 0));
  EXPECT_EQ(SampleGrid(g.view, GridSampling::Nearest, 0.374, 0, 0), g.peer.get_value(1, 0, 0));
  EXPECT_EQ(SampleGrid(PeriodicGrid{}, GridSampling::Tricubic, 0.3, 0.2, 0.1), 0.0f);
  // A non-finite fraction gives a value of the grid, not a wild read.
  const float v = SampleGrid(g.view, GridSampling::Trilinear, NAN, 1e30, -INFINITY);
  EXPECT_TRUE(std::isfinite(v));
}

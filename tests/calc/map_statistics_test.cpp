// The statistics of a grid against a plain loop over its points, for each
// layout a grid view can have, with points that are not numbers left out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "calc/map_statistics.h"

using namespace zelka;

TEST(MapStatisticsTest, EveryLayoutAgreesWithAPlainLoop) {
  const int nx = 13, ny = 7, nz = 5;  // rows not a multiple of the lanes
  std::vector<float> values(nx * ny * nz);
  std::mt19937 random(7);
  std::normal_distribution<float> density(250.0f, 0.5f);  // mean large beside sigma
  for (float& v : values) v = density(random);
  values[3] = values[100] = std::numeric_limits<float>::quiet_NaN();
  values[200] = 260.0f;
  values[17] = 240.0f;

  double sum = 0, count = 0;
  for (const float v : values)
    if (!std::isnan(v)) sum += v, count += 1;
  const double mean = sum / count;
  double squares = 0;
  for (const float v : values)
    if (!std::isnan(v)) squares += (v - mean) * (v - mean);
  const double rms = std::sqrt(squares / count);

  const PeriodicGrid layouts[] = {
      XFastestGrid(values.data(), nx, ny, nz),
      {values.data(), nx, ny, nz, ny, 1, nx * ny},  // y fastest
      {values.data(), nx, ny, nz, nz, nx * nz, 1},  // z fastest
      {values.data(), nx, ny, nz, ny * nz, nz, 1},  // z fastest, x slowest
  };
  for (const PeriodicGrid& grid : layouts) {
    const MapStatistics s = ComputeMapStatistics(grid);
    EXPECT_EQ(s.min, 240.0f);
    EXPECT_EQ(s.max, 260.0f);
    EXPECT_NEAR(s.mean, mean, 1e-4);
    EXPECT_NEAR(s.rms, rms, 1e-6 * rms + 1e-6);
  }
  // With no unit stride (every other value) each point is still visited once.
  const PeriodicGrid strided{values.data(), nx, ny, 2, 2, 2 * nx, 2 * nx * ny};
  double partial = 0;
  int seen = 0;
  for (int z = 0; z < 2; ++z)
    for (int x = 0; x < nx; ++x)
      for (int y = 0; y < ny; ++y)
        if (const float v = strided.At(x, y, z); !std::isnan(v)) partial += v, ++seen;
  EXPECT_NEAR(ComputeMapStatistics(strided).mean, partial / seen, 1e-4);

  const std::vector<float> nothing(8, std::numeric_limits<float>::quiet_NaN());
  const MapStatistics none = ComputeMapStatistics(XFastestGrid(nothing.data(), 2, 2, 2));
  EXPECT_EQ(none.rms, 0.0f);
  EXPECT_EQ(none.max, 0.0f);
}

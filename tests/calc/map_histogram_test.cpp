// The histogram of a map against counts made by hand on a small grid.
#include "calc/map_histogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace zelka {
namespace {

PeriodicGrid View(const std::vector<float>& values, int nx, int ny, int nz) {
  return {values.data(), nx, ny, nz, ny, 1, static_cast<std::ptrdiff_t>(nx) * ny};
}

TEST(MapHistogram, CountsEachValueInItsBinWithTheEndsIncluded) {
  // 2 x 2 x 2 points: -1, 0, 0.5, 0.99, 1, 2.5, 3 (the maximum) and a NaN.
  const std::vector<float> values{-1, 0, 0.5f, 0.99f, 1, 2.5f, 3,
                                  std::numeric_limits<float>::quiet_NaN()};
  const MapHistogram h = ComputeMapHistogram(View(values, 2, 2, 2), 4, -1, 3);
  ASSERT_EQ(h.counts.size(), 4u);
  EXPECT_DOUBLE_EQ(h.BinWidth(), 1.0);
  // [-1,0): -1; [0,1): 0, 0.5, 0.99; [1,2): 1; [2,3]: 2.5, 3.
  EXPECT_EQ(h.counts, (std::vector<std::int64_t>{1, 3, 1, 2}));
  // A narrower range leaves the values outside it out.
  const MapHistogram part = ComputeMapHistogram(View(values, 2, 2, 2), 2, 0, 1);
  EXPECT_EQ(std::accumulate(part.counts.begin(), part.counts.end(), std::int64_t{0}), 4);
}

TEST(MapHistogram, AFlatMapFillsOneBinAndBadRangesGiveNone) {
  const std::vector<float> flat(27, 0.25f);
  const MapHistogram h = ComputeMapHistogram(View(flat, 3, 3, 3), 10, 0.25, 0.25);
  ASSERT_EQ(h.counts.size(), 1u);
  EXPECT_EQ(h.counts[0], 27);
  EXPECT_TRUE(ComputeMapHistogram(View(flat, 3, 3, 3), 10, 1, 0).counts.empty());
  EXPECT_TRUE(ComputeMapHistogram(View(flat, 3, 3, 3), 0, 0, 1).counts.empty());
  EXPECT_TRUE(
      ComputeMapHistogram(View(flat, 3, 3, 3), 5, 0, std::numeric_limits<double>::infinity())
          .counts.empty());
}

}  // namespace
}  // namespace zelka

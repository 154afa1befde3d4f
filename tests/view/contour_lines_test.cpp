// Contour lines by marching squares: where the lines lie, where they do not,
// how saddles and borders are handled.
#include "view/contour_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

using zelka::ContourLine;
using zelka::ContourPoint;
using zelka::TraceContours;

namespace {

using Field = std::function<double(double, double)>;

std::vector<float> Sample(const Field& f, int w, int h) {
  std::vector<float> v(static_cast<std::size_t>(w) * h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) v[static_cast<std::size_t>(j) * w + i] = static_cast<float>(f(i, j));
  return v;
}

// Two bumps of opposite sign and a ridge leaving the picture: closed and
// open lines, positive and negative levels, saddles between them.
double Landscape(double x, double y) {
  const double a = std::exp(-((x - 20) * (x - 20) + (y - 22) * (y - 22)) / 60.0);
  const double b = std::exp(-((x - 42) * (x - 42) + (y - 30) * (y - 30)) / 40.0);
  return 2.0 * a - 1.5 * b + 0.4 * std::sin(x / 7.0) * std::cos(y / 9.0);
}

// The same landscape sampled three times finer, as a map's features spread
// over several samples of a section.
double FineLandscape(double x, double y) { return Landscape(x / 3, y / 3); }

float Bilinear(const std::vector<float>& v, int w, float x, float y) {
  const int i = std::min(static_cast<int>(x), w - 2), j = static_cast<int>(y);
  const float tx = x - i, ty = y - j;
  auto at = [&](int a, int b) { return v[static_cast<std::size_t>(b) * w + a]; };
  return (1 - ty) * ((1 - tx) * at(i, j) + tx * at(i + 1, j)) +
         ty * ((1 - tx) * at(i, j + 1) + tx * at(i + 1, j + 1));
}

}  // namespace

TEST(ContourLines, PointsLieOnTheirLevelAndOnlyWhereTheSectionCrossesIt) {
  const int w = 192, h = 150;
  const std::vector<float> v = Sample(FineLandscape, w, h);
  const std::vector<float> levels{-1.2f, -0.6f, -0.3f, 0.3f, 0.6f, 0.9f, 1.5f};
  const float interval = 0.3f;
  const auto lines = TraceContours(v.data(), w, h, levels);
  ASSERT_GE(lines.size(), levels.size());
  std::mt19937 random(7);
  std::uniform_real_distribution<float> along(0, 1);
  int segments = 0;
  for (const ContourLine& line : lines) {
    ASSERT_GE(line.points.size(), 2u);
    const std::size_t n = line.points.size();
    for (std::size_t k = 0; k < n; ++k) {
      const ContourPoint p = line.points[k];
      ASSERT_GE(p.x, 0);
      ASSERT_LE(p.x, w - 1);
      ASSERT_GE(p.y, 0);
      ASSERT_LE(p.y, h - 1);
      // Every vertex lies on a sample edge, where the samples give the level.
      EXPECT_NEAR(Bilinear(v, w, p.x, p.y), line.level, 1e-4f);
      if (k + 1 == n && !line.closed) break;
      const ContourPoint q = line.points[(k + 1) % n];
      ++segments;
      // The segment stays inside one square, which the level crosses.
      const float mx = (p.x + q.x) / 2, my = (p.y + q.y) / 2;
      const int i = std::min(static_cast<int>(mx), w - 2), j = std::min(static_cast<int>(my), h - 2);
      ASSERT_LE(std::abs(p.x - q.x), 1.0f);
      ASSERT_LE(std::abs(p.y - q.y), 1.0f);
      const float c[4] = {v[j * w + i], v[j * w + i + 1], v[(j + 1) * w + i], v[(j + 1) * w + i + 1]};
      EXPECT_LE(*std::min_element(c, c + 4), line.level);
      EXPECT_GE(*std::max_element(c, c + 4), line.level);
      // A random point of the segment: the density there is the level
      // within 1 % of the interval between levels.
      const float t = along(random);
      const float x = p.x + t * (q.x - p.x), y = p.y + t * (q.y - p.y);
      EXPECT_NEAR(FineLandscape(x, y), line.level, 0.01 * interval) << x << "," << y;
    }
  }
  EXPECT_GT(segments, 300);
}

TEST(ContourLines, InteriorLinesCloseAndBorderLinesEndOnTheBorder) {
  const int w = 64, h = 50;
  const std::vector<float> v = Sample(Landscape, w, h);
  const auto lines = TraceContours(v.data(), w, h, {1.5f, -0.3f});
  int closed = 0, open = 0;
  for (const ContourLine& line : lines) {
    if (line.closed) {
      ++closed;
      continue;
    }
    ++open;
    for (const ContourPoint& end : {line.points.front(), line.points.back()}) {
      const bool onBorder = end.x == 0 || end.y == 0 || end.x == w - 1 || end.y == h - 1;
      EXPECT_TRUE(onBorder) << end.x << "," << end.y;
    }
  }
  // The top of the positive bump is one closed ring.
  int rings15 = 0;
  for (const ContourLine& line : lines) rings15 += line.level == 1.5f;
  EXPECT_EQ(rings15, 1);
  EXPECT_GE(closed, 1);
  EXPECT_GE(open, 1);
}

TEST(ContourLines, SaddlesFollowTheCentreAverage) {
  // Corners 1 0 / 0 1 (row by row). Centre 0.5: at level 0.5 the high corners
  // join, so the lines cut off the low ones; at 0.6 the centre is low and the
  // lines cut off the high corners.
  const std::vector<float> v{1, 0, 0, 1};
  for (float level : {0.5f, 0.6f}) {
    const auto lines = TraceContours(v.data(), 2, 2, {level});
    ASSERT_EQ(lines.size(), 2u) << level;
    for (const ContourLine& line : lines) {
      ASSERT_EQ(line.points.size(), 2u);
      const ContourPoint a = line.points[0], b = line.points[1];
      // The corner this segment cuts off is the one both of its points are near.
      const float cx = std::round((a.x + b.x) / 2), cy = std::round((a.y + b.y) / 2);
      const float corner = v[static_cast<std::size_t>(cy) * 2 + static_cast<std::size_t>(cx)];
      EXPECT_EQ(corner >= level, level == 0.6f) << level;
    }
  }
}

TEST(ContourLines, NothingWithoutACrossing) {
  const std::vector<float> flat(30 * 20, 1.0f);
  EXPECT_TRUE(TraceContours(flat.data(), 30, 20, {0.5f, 2.0f}).empty());
  // A level equal to a constant field: every corner counts as above.
  EXPECT_TRUE(TraceContours(flat.data(), 30, 20, {1.0f}).empty());
  std::vector<float> v = Sample(Landscape, 10, 10);
  EXPECT_TRUE(TraceContours(v.data(), 1, 10, {0.0f}).empty());
  EXPECT_TRUE(TraceContours(nullptr, 10, 10, {0.0f}).empty());
  // Squares with a NaN corner are left out, the others still drawn.
  std::vector<float> ramp(10 * 10);
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 10; ++i) ramp[j * 10 + i] = static_cast<float>(i);
  ramp[5 * 10 + 4] = NAN;
  const auto lines = TraceContours(ramp.data(), 10, 10, {4.5f});
  int points = 0;
  for (const auto& line : lines) {
    points += static_cast<int>(line.points.size());
    for (const auto& p : line.points) EXPECT_FALSE(p.y > 4 && p.y < 6) << p.y;
  }
  EXPECT_EQ(points, 9);  // on rows 0..4 and 6..9: the two squares at the NaN left out
}

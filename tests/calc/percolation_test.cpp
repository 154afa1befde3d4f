// Percolation of clearance fields through the periodic cell against a
// brute-force search written here: a breadth-first walk of the unwrapped
// lattice that records the cell of every point it reaches.
#include "calc/percolation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <queue>
#include <random>
#include <set>
#include <vector>

namespace zelka {

namespace {

using Cell = std::array<int, 3>;

struct Walk {
  int rank = 0;  ///< of the lattice vectors between copies of one point met by the walk
  int axes = 0;  ///< cell axes those vectors move along
};

int Rank(const std::vector<Cell>& vectors) {
  // Gaussian elimination over the rationals in doubles: the vectors are small
  std::vector<std::array<double, 3>> m;
  for (const Cell& v : vectors) m.push_back({double(v[0]), double(v[1]), double(v[2])});
  int rank = 0;
  for (int col = 0; col < 3 && rank < static_cast<int>(m.size()); ++col) {
    std::size_t pivot = rank;
    for (std::size_t r = rank; r < m.size(); ++r)
      if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
    if (std::abs(m[pivot][col]) < 1e-9) continue;
    std::swap(m[pivot], m[rank]);
    for (std::size_t r = 0; r < m.size(); ++r)
      if (r != static_cast<std::size_t>(rank)) {
        const double f = m[r][col] / m[rank][col];
        for (int k = 0; k < 3; ++k) m[r][k] -= f * m[rank][k];
      }
    ++rank;
  }
  return rank;
}

/// The best region at `level` by walking from every unvisited point.
Walk BruteForce(const ClearanceGrid& g, double level) {
  const int* n = g.n;
  std::vector<char> seen(g.size(), 0);
  std::vector<Cell> cellOf(g.size());
  Walk best;
  int allAxes = 0;
  for (std::size_t start = 0; start < g.size(); ++start) {
    if (seen[start] || g.clearance[start] < level || g.clearance[start] < 0) continue;
    std::vector<Cell> loops;
    std::queue<std::size_t> todo;
    todo.push(start);
    seen[start] = 1;
    cellOf[start] = {0, 0, 0};
    while (!todo.empty()) {
      const std::size_t i = todo.front();
      todo.pop();
      const int at[3] = {int(i % n[0]), int(i / n[0] % n[1]), int(i / (std::size_t(n[0]) * n[1]))};
      for (int e = 0; e < 3; ++e)
        for (int step : {-1, 1}) {
          int q[3] = {at[0], at[1], at[2]};
          Cell cell = cellOf[i];
          q[e] += step;
          if (q[e] < 0) q[e] += n[e], cell[e] -= 1;
          if (q[e] >= n[e]) q[e] -= n[e], cell[e] += 1;
          const std::size_t j = g.Index(q[0], q[1], q[2]);
          if (g.clearance[j] < level || g.clearance[j] < 0) continue;
          if (!seen[j]) {
            seen[j] = 1;
            cellOf[j] = cell;
            todo.push(j);
          } else if (cell != cellOf[j]) {
            loops.push_back({cell[0] - cellOf[j][0], cell[1] - cellOf[j][1], cell[2] - cellOf[j][2]});
          }
        }
    }
    best.rank = std::max(best.rank, Rank(loops));
    for (const Cell& v : loops)
      for (int e = 0; e < 3; ++e)
        if (v[e] != 0) allAxes |= 1 << e;
  }
  best.axes = (allAxes & 1) + (allAxes >> 1 & 1) + (allAxes >> 2 & 1);
  return best;
}

ClearanceGrid RandomField(int nx, int ny, int nz, unsigned seed) {
  ClearanceGrid g;
  g.n[0] = nx;
  g.n[1] = ny;
  g.n[2] = nz;
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-0.5f, 2.0f);
  g.clearance.resize(std::size_t(nx) * ny * nz);
  for (float& c : g.clearance) c = value(random);
  return g;
}

TEST(Percolation, MatchesBruteForceWalkOnRandomFields) {
  // Fields of white noise percolate at every kind of level; small and odd
  // sizes (2 points along an axis included) test the wrapping.
  const int sizes[][3] = {{7, 5, 4}, {6, 6, 6}, {9, 3, 2}, {5, 8, 3}};
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const int* n = sizes[seed % 4];
    const ClearanceGrid g = RandomField(n[0], n[1], n[2], seed);
    const double probe = 0.2 + 0.1 * (seed % 7);
    const Percolation p = FindPercolation(g, probe);
    SCOPED_TRACE(seed);
    // The limiting radius: the walk percolates there and not just above it.
    if (p.limitingRadius > 0) {
      EXPECT_GE(BruteForce(g, p.limitingRadius).rank, 1);
      EXPECT_EQ(BruteForce(g, std::nextafter(float(p.limitingRadius), 10.0f)).rank, 0);
    } else {
      EXPECT_EQ(BruteForce(g, 0).rank, 0);
    }
    const Walk walk = BruteForce(g, probe);
    EXPECT_EQ(p.atProbe.dimension, walk.rank);
    EXPECT_EQ(p.atProbe.axes, walk.axes);
    std::size_t above = 0;
    for (float c : g.clearance) above += c >= probe;
    std::size_t labelled = 0;
    for (std::int32_t r : p.atProbe.regionOf) labelled += r >= 0;
    EXPECT_EQ(labelled, above);
  }
}

TEST(Percolation, ChannelAlongADiagonalCrossesTwoAxesInOneDirection) {
  // A staircase tube along a + c in a 6 x 6 x 6 cell: dimension 1, two axes.
  ClearanceGrid g;
  g.n[0] = g.n[1] = g.n[2] = 6;
  g.clearance.assign(216, -1.0f);
  for (int k = 0; k < 6; ++k) {
    g.clearance[g.Index(k, 2, k)] = 1.0f;
    g.clearance[g.Index((k + 1) % 6, 2, k)] = 1.5f;
  }
  const Percolation p = FindPercolation(g, 0.5);
  EXPECT_EQ(p.atProbe.dimension, 1);
  EXPECT_EQ(p.atProbe.axes, 2);
  EXPECT_FLOAT_EQ(p.limitingRadius, 1.0f);
  // a probe larger than the tube passes nowhere
  EXPECT_EQ(FindPercolation(g, 1.2).atProbe.dimension, 0);
}

}  // namespace

}  // namespace zelka

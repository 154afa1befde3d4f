#include "calc/largest_cavity.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "calc/task_pool.h"

namespace zelka {

namespace {

using Point = std::array<double, 3>;

/// Maximises f from `start` by the Nelder-Mead simplex with a first edge of
/// `size`, until the simplex is smaller than `tolerance`.
template <class F>
std::pair<Point, double> ClimbNelderMead(F f, const Point& start, double size, double tolerance) {
  std::array<Point, 4> x{start, start, start, start};
  for (int e = 0; e < 3; ++e) x[e + 1][e] += size;
  std::array<double, 4> v;
  for (int k = 0; k < 4; ++k) v[k] = f(x[k]);
  auto along = [](const Point& a, const Point& b, double t) {
    return Point{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
  };
  for (int iteration = 0; iteration < 600; ++iteration) {
    std::array<int, 4> order{0, 1, 2, 3};
    std::sort(order.begin(), order.end(), [&](int a, int b) { return v[a] > v[b]; });
    const int best = order[0], worst = order[3], second = order[2];
    double spread = 0;
    for (int k = 1; k < 4; ++k)
      for (int e = 0; e < 3; ++e) spread = std::max(spread, std::fabs(x[order[k]][e] - x[best][e]));
    if (spread < tolerance) break;
    Point centroid{0, 0, 0};
    for (int k = 0; k < 3; ++k)
      for (int e = 0; e < 3; ++e) centroid[e] += x[order[k]][e] / 3;
    const Point reflected = along(centroid, x[worst], -1);
    const double vr = f(reflected);
    if (vr > v[best]) {
      const Point expanded = along(centroid, x[worst], -2);
      const double ve = f(expanded);
      if (ve > vr) {
        x[worst] = expanded;
        v[worst] = ve;
      } else {
        x[worst] = reflected;
        v[worst] = vr;
      }
    } else if (vr > v[second]) {
      x[worst] = reflected;
      v[worst] = vr;
    } else {
      const Point contracted = along(centroid, x[worst], 0.5);
      const double vc = f(contracted);
      if (vc > v[worst]) {
        x[worst] = contracted;
        v[worst] = vc;
      } else {
        for (int k = 1; k < 4; ++k) {
          x[order[k]] = along(x[best], x[order[k]], 0.5);
          v[order[k]] = f(x[order[k]]);
        }
      }
    }
  }
  int best = 0;
  for (int k = 1; k < 4; ++k)
    if (v[k] > v[best]) best = k;
  return {x[best], v[best]};
}

}  // namespace

LargestCavity FindLargestCavity(const SphereLattice& lattice, const ClearanceGrid& grid, int threads,
                                int starts) {
  LargestCavity out;
  out.radius = -1;
  if (grid.size() == 0) return out;
  const int* n = grid.n;
  const auto& c = grid.clearance;
  // the local maxima of the grid (no 6-neighbour higher), highest first
  std::vector<std::size_t> peaks;
  for (int z = 0; z < n[2]; ++z)
    for (int y = 0; y < n[1]; ++y)
      for (int x = 0; x < n[0]; ++x) {
        const std::size_t i = grid.Index(x, y, z);
        const float v = c[i];
        if (v < 0) continue;
        const bool peak =
            v >= c[grid.Index((x + 1) % n[0], y, z)] && v >= c[grid.Index((x + n[0] - 1) % n[0], y, z)] &&
            v >= c[grid.Index(x, (y + 1) % n[1], z)] && v >= c[grid.Index(x, (y + n[1] - 1) % n[1], z)] &&
            v >= c[grid.Index(x, y, (z + 1) % n[2])] && v >= c[grid.Index(x, y, (z + n[2] - 1) % n[2])];
        if (peak) peaks.push_back(i);
      }
  if (peaks.empty()) return out;
  const std::size_t kept = std::min<std::size_t>(peaks.size(), static_cast<std::size_t>(starts));
  std::partial_sort(peaks.begin(), peaks.begin() + kept, peaks.end(), [&](std::size_t a, std::size_t b) {
    return c[a] != c[b] ? c[a] > c[b] : a < b;
  });
  peaks.resize(kept);

  const Mat3d& M = lattice.Orthogonalisation();
  const Mat3d& F = lattice.Fractionalisation();
  double step = 0;
  for (int e = 0; e < 3; ++e) step = std::max(step, std::hypot(M[0][e], M[1][e], M[2][e]) / n[e]);
  auto toFraction = [&](const Point& p) {
    Vec3d f{};
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) f[r] += F[r][k] * p[k];
    return f;
  };
  std::vector<std::pair<Point, double>> climbed(kept);
  RunChunks(kept, threads, [&](std::size_t k) {
    const Vec3d f = grid.Fraction(peaks[k]);
    Point start{};
    for (int r = 0; r < 3; ++r)
      for (int q = 0; q < 3; ++q) start[r] += M[r][q] * f[q];
    climbed[k] = ClimbNelderMead([&](const Point& p) { return lattice.Clearance(toFraction(p)); },
                                 start, step, 1e-6);
  });
  out.radius = c[peaks[0]];
  out.fraction = grid.Fraction(peaks[0]);
  for (const auto& [point, value] : climbed)
    if (value > out.radius) {
      out.radius = value;
      out.fraction = toFraction(point);
      for (double& e : out.fraction) e -= std::floor(e);
    }
  return out;
}

}  // namespace zelka

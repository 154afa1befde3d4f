#include "calc/hard_sphere_pores.h"
#include "calc/cell_metric.h"
#include "calc/cell_spheres.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace zelka {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

struct Ball {
  Vec3d fraction;  ///< in [0, 1)
  double radius;
};

Vec3d Times(const Mat3d& m, const Vec3d& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
          m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

double Length(const Vec3d& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

/// Every atom of the cell once, with its sphere's radius and the probe's.
Result<std::vector<Ball>> CellBalls(const AtomStructure& s, const SphereOptions& options) {
  const Result<std::vector<CellSphere>> spheres = ExpandCellSpheres(s, SphereRadii{options.radii, {}, {}});
  if (!spheres) return spheres.failure();
  std::vector<Ball> balls;
  balls.reserve(spheres->size());
  for (const CellSphere& sphere : *spheres) balls.push_back({sphere.fraction, sphere.radius + options.probe});
  return balls;
}

/// Points at fractions i * stride / n along one axis, i = 0 ... count - 1.
struct Axis {
  int n;
  int stride;
  int count;
};

/// Calls visit(i0, i1, i2, distance) for every point of the lattice of axes
/// within `reach` A of a ball's centre (any periodic image of it), with the
/// distance from that image's centre.
template <class Visit>
void VisitNearBalls(const std::vector<Ball>& balls, const Axis* axes, const Mat3d& M,
                    const Mat3d& gStar, double reachBeyondRadius, Visit visit) {
  for (const Ball& ball : balls) {
    const double reach = ball.radius + reachBeyondRadius;
    double extent[3];
    int translations[3];
    for (int e = 0; e < 3; ++e) {
      extent[e] = reach * std::sqrt(gStar[e][e]);
      translations[e] = static_cast<int>(std::ceil(extent[e])) + 1;
    }
    const double reach2 = reach * reach;
    for (int t0 = -translations[0]; t0 <= translations[0]; ++t0)
      for (int t1 = -translations[1]; t1 <= translations[1]; ++t1)
        for (int t2 = -translations[2]; t2 <= translations[2]; ++t2) {
          const Vec3d centre{ball.fraction[0] + t0, ball.fraction[1] + t1, ball.fraction[2] + t2};
          int lo[3], hi[3];
          bool empty = false;
          for (int e = 0; e < 3; ++e) {
            const double scale = static_cast<double>(axes[e].n) / axes[e].stride;
            lo[e] = std::max(0, static_cast<int>(std::ceil((centre[e] - extent[e]) * scale)));
            hi[e] = std::min(axes[e].count - 1,
                             static_cast<int>(std::floor((centre[e] + extent[e]) * scale)));
            empty = empty || lo[e] > hi[e];
          }
          if (empty) continue;
          for (int i2 = lo[2]; i2 <= hi[2]; ++i2)
            for (int i1 = lo[1]; i1 <= hi[1]; ++i1)
              for (int i0 = lo[0]; i0 <= hi[0]; ++i0) {
                const Vec3d d{static_cast<double>(i0) * axes[0].stride / axes[0].n - centre[0],
                              static_cast<double>(i1) * axes[1].stride / axes[1].n - centre[1],
                              static_cast<double>(i2) * axes[2].stride / axes[2].n - centre[2]};
                const Vec3d c = Times(M, d);
                const double d2 = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
                if (d2 < reach2) visit(i0, i1, i2, std::sqrt(d2), ball.radius);
              }
        }
  }
}

struct Offset {
  double length;
  int d[3];
};

/// Grid offsets of length at most `radius`, by increasing length.
std::vector<Offset> OffsetsWithin(double radius, const int* n, const Mat3d& M, const Mat3d& gStar) {
  int h[3];
  for (int e = 0; e < 3; ++e)
    h[e] = static_cast<int>(std::ceil(radius * std::sqrt(gStar[e][e]) * n[e])) + 1;
  std::vector<Offset> list;
  for (int x = -h[0]; x <= h[0]; ++x)
    for (int y = -h[1]; y <= h[1]; ++y)
      for (int z = -h[2]; z <= h[2]; ++z) {
        const double l = Length(Times(
            M, Vec3d{static_cast<double>(x) / n[0], static_cast<double>(y) / n[1],
                     static_cast<double>(z) / n[2]}));
        if (l <= radius) list.push_back({l, {x, y, z}});
      }
  std::sort(list.begin(), list.end(),
            [](const Offset& a, const Offset& b) { return a.length < b.length; });
  return list;
}

inline int Wrap(int i, int n) {
  const int r = i % n;
  return r < 0 ? r + n : r;
}

}  // namespace

int SphereGridPoints(double edge, double spacing) {
  const double q = std::round(edge / spacing);
  return q < 1 ? 1 : static_cast<int>(q);
}

Result<HardSpherePores> CalcHardSpherePores(const AtomStructure& structure,
                                            const SphereOptions& options, std::size_t maxPoints) {
  const auto& cell = structure.cell;
  if (!(CellVolumeOf(cell) > 0)) return Failure{"the cell has no volume"};
  const double shortest = std::min({cell[0], cell[1], cell[2]});
  if (!(options.spacing > 0.01) || !(options.spacing <= shortest / 2))
    return Failure{"the grid spacing " + std::to_string(options.spacing) +
                   " A must lie above 0.01 A and within half the shortest cell edge"};
  if (!(options.probe >= 0) || !(options.probe < 100))
    return Failure{"the probe radius " + std::to_string(options.probe) +
                   " A must lie in 0 ... 100 A"};
  // A larger probe fills the cell, and its spheres take a time of the cube of
  // their radius to lay down.
  const double longest = std::max({cell[0], cell[1], cell[2]});
  if (options.probe > longest)
    return Failure{"the probe radius " + std::to_string(options.probe) +
                   " A is larger than the cell (longest edge " + std::to_string(longest) + " A)"};
  HardSpherePores out;
  SphereGrid& grid = out.grid;
  double points = 1;
  for (int e = 0; e < 3; ++e) {
    grid.n[e] = SphereGridPoints(cell[e], options.spacing);
    points *= grid.n[e];
  }
  if (points > static_cast<double>(maxPoints))
    return Failure{"a spacing of " + std::to_string(options.spacing) + " A gives " +
                   std::to_string(static_cast<long long>(points)) +
                   " grid points, more than the " + std::to_string(maxPoints) +
                   " allowed; choose a coarser grid"};
  Result<std::vector<Ball>> ballsOr = CellBalls(structure, options);
  if (!ballsOr) return ballsOr.failure();
  const std::vector<Ball>& balls = *ballsOr;

  const Mat3d M = OrthogonalisationMatrix(cell);
  const Mat3d gStar = ReciprocalMetric(cell);
  const int* n = grid.n;

  // 1. Occupancy: every grid point closer to a centre than its radius.
  grid.occupied.assign(static_cast<std::size_t>(points), 0);
  const Axis fine[3] = {{n[0], 1, n[0]}, {n[1], 1, n[1]}, {n[2], 1, n[2]}};
  VisitNearBalls(balls, fine, M, gStar, 0.0, [&](int x, int y, int z, double d, double r) {
    if (d < r) grid.occupied[grid.Index(x, y, z)] = 1;
  });
  std::size_t empty = 0;
  for (unsigned char o : grid.occupied) empty += o == 0;
  out.porosity = static_cast<double>(empty) / points;
  if (empty == grid.size())
    return Failure{"no grid point lies inside an atom's sphere (" +
                   std::to_string(balls.size()) + " atoms in the cell)"};
  if (empty == 0) return out;

  // The distance d(p) from an empty point to the nearest occupied one is
  // bounded by the distance s(p) to the nearest sphere surface:
  // s(p) <= d(p) <= s(p) + 2 cover, where every point of space lies within
  // `cover` of a grid point (valid while every radius exceeds cover).
  Vec3d step[3];
  double cover = 0;
  for (int e = 0; e < 3; ++e) {
    Vec3d unit{0, 0, 0};
    unit[e] = 1.0 / n[e];
    step[e] = Times(M, unit);
    cover += 0.5 * Length(step[e]);
  }
  double smallestRadius = Infinity;
  for (const Ball& b : balls) smallestRadius = std::min(smallestRadius, b.radius);
  const bool bounded = smallestRadius > cover;
  const double slack = bounded ? 2 * cover + 1e-9 : Infinity;

  // 2. s exactly on a coarse lattice of about 0.5 A (its last layer closes the
  // cell), widening the reach until every coarse point has seen a sphere.
  Axis coarse[3];
  for (int e = 0; e < 3; ++e) {
    const int stride = std::max(1, static_cast<int>(std::lround(0.5 / Length(step[e]))));
    coarse[e] = {n[e], stride, (n[e] + stride - 1) / stride + 1};
  }
  const std::size_t coarseCount =
      static_cast<std::size_t>(coarse[0].count) * coarse[1].count * coarse[2].count;
  auto coarseIndex = [&](int x, int y, int z) {
    return (static_cast<std::size_t>(z) * coarse[1].count + y) * coarse[0].count + x;
  };
  std::vector<double> coarseS;
  for (double reach = 2.0;; reach *= 2) {
    coarseS.assign(coarseCount, Infinity);
    VisitNearBalls(balls, coarse, M, gStar, reach, [&](int x, int y, int z, double d, double r) {
      double& s = coarseS[coarseIndex(x, y, z)];
      s = std::min(s, d - r);
    });
    if (std::find(coarseS.begin(), coarseS.end(), Infinity) == coarseS.end()) break;
  }
  double lowerBound = -Infinity;  // the largest d is at least this
  for (double s : coarseS) lowerBound = std::max(lowerBound, s);

  // 3. Candidates: empty points whose bound from the coarse corners about them
  // could still exceed the lower bound.
  struct Candidate {
    int i[3];
    double upper;  // of s(p)
  };
  std::vector<Candidate> candidates;
  for (int z = 0; z < n[2]; ++z)
    for (int y = 0; y < n[1]; ++y)
      for (int x = 0; x < n[0]; ++x) {
        if (grid.occupied[grid.Index(x, y, z)]) continue;
        const int i[3] = {x, y, z};
        double upper = Infinity;
        for (int corner = 0; corner < 8; ++corner) {
          int k[3];
          Vec3d d;
          for (int e = 0; e < 3; ++e) {
            k[e] = i[e] / coarse[e].stride + ((corner >> e) & 1);
            d[e] = static_cast<double>(i[e] - k[e] * coarse[e].stride) / n[e];
          }
          upper = std::min(upper, coarseS[coarseIndex(k[0], k[1], k[2])] + Length(Times(M, d)));
        }
        if (upper + slack > lowerBound) candidates.push_back({{x, y, z}, upper});
      }

  // 4. s exactly at each candidate, from the balls within its upper bound.
  double largestRadius = 0;
  for (const Ball& b : balls) largestRadius = std::max(largestRadius, b.radius);
  struct Exact {
    int i[3];
    double s;
  };
  std::vector<Exact> exact;
  exact.reserve(candidates.size());
  for (const Candidate& c : candidates) {
    const Vec3d p{static_cast<double>(c.i[0]) / n[0], static_cast<double>(c.i[1]) / n[1],
                  static_cast<double>(c.i[2]) / n[2]};
    const double reach = c.upper + largestRadius + 1e-9;
    int t[3];
    for (int e = 0; e < 3; ++e) t[e] = static_cast<int>(std::ceil(reach * std::sqrt(gStar[e][e]))) + 1;
    double s = c.upper;
    for (const Ball& b : balls)
      for (int t0 = -t[0]; t0 <= t[0]; ++t0)
        for (int t1 = -t[1]; t1 <= t[1]; ++t1)
          for (int t2 = -t[2]; t2 <= t[2]; ++t2) {
            const Vec3d d{p[0] - b.fraction[0] - t0, p[1] - b.fraction[1] - t1,
                          p[2] - b.fraction[2] - t2};
            s = std::min(s, Length(Times(M, d)) - b.radius);
          }
    exact.push_back({{c.i[0], c.i[1], c.i[2]}, s});
  }
  std::sort(exact.begin(), exact.end(), [](const Exact& a, const Exact& b) { return a.s > b.s; });

  // 5. d exactly, best first, by walking grid offsets outward from s(p):
  // no grid point nearer than s(p) can be occupied.
  std::vector<Offset> offsets;
  double listed = 0;
  double best = -1;  // no exact d yet
  Vec3d bestCentre{0, 0, 0};
  for (const Exact& e : exact) {
    if (best >= 0 && e.s + slack <= best) break;
    double d = -1;
    for (;;) {
      auto it = std::lower_bound(offsets.begin(), offsets.end(), e.s - 1e-9,
                                 [](const Offset& o, double v) { return o.length < v; });
      for (; it != offsets.end(); ++it) {
        const int x = Wrap(e.i[0] + it->d[0], n[0]);
        const int y = Wrap(e.i[1] + it->d[1], n[1]);
        const int z = Wrap(e.i[2] + it->d[2], n[2]);
        if (grid.occupied[grid.Index(x, y, z)]) {
          d = it->length;
          break;
        }
      }
      if (d >= 0) break;
      // Grow the list: to the bound when there is one, else double it.
      const double want = std::max({listed * 2, bounded ? e.s + slack + 1e-6 : 0.0, 1.0});
      offsets = OffsetsWithin(want, n, M, gStar);
      listed = want;
    }
    if (d > best) {
      best = d;
      bestCentre = {static_cast<double>(e.i[0]) / n[0], static_cast<double>(e.i[1]) / n[1],
                    static_cast<double>(e.i[2]) / n[2]};
    }
  }
  out.largestRadius = std::max(best, 0.0);
  out.largestCentre = bestCentre;
  return out;
}

}  // namespace zelka

/*
 * Finds the highest maxima and deepest minima of a periodic map. FindPeaks first takes the map's
 * mean and root-mean-square deviation, then runs LocalExtrema with sign +1 and again with sign -1,
 * so minima are searched as maxima of the negated map. LocalExtrema tests each grid point against
 * its 26 wrapped neighbours, refines each survivor with FitQuadratic and sorts them most extreme
 * first. Select walks that order, drops any candidate too close to a symmetry copy of one already
 * kept, and pairs each kept one with its nearest atom copy through NearestSite.
 */
#include "calc/peak_search.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zelka {

namespace {

// Wraps a fractional coordinate into [0, 1); for example -0.25 gives 0.75. The final test is for a
// tiny negative f, where f - floor(f) rounds to exactly 1; that case becomes 0.
double Fraction01(double f) {
  f -= std::floor(f);
  return f < 1 ? f : 0.0;
}

struct Candidate {
  Vec3d fraction;
  double height;  ///< signed so that larger is more extreme
};

// Grid points above (sign +1) or below (sign -1) their 26 neighbours, refined.
std::vector<Candidate> LocalExtrema(const PeriodicGrid& grid, int sign) {
  const int nx = grid.nx, ny = grid.ny, nz = grid.nz;
  // Wrapped neighbour indices along each edge, so that the inner loop does
  // no division.
  auto neighbours = [](int n) {
    std::vector<std::array<int, 3>> table(static_cast<std::size_t>(n));
    // Each entry holds the previous, same and next index, wrapping at both ends: for n = 4, index
    // 0 gets {3, 0, 1} and index 3 gets {2, 3, 0}.
    for (int i = 0; i < n; ++i) table[i] = {i == 0 ? n - 1 : i - 1, i, i == n - 1 ? 0 : i + 1};
    return table;
  };
  const auto xs = neighbours(nx), ys = neighbours(ny), zs = neighbours(nz);
  std::vector<Candidate> found;
  // Filled in the layout FitQuadratic reads, n = i * 9 + j * 3 + k with i along x, j along y and k
  // along z, so slot 13 is the point itself. It is read only after all 27 slots were visited.
  float around[27];
  for (int z = 0; z < nz; ++z) {
    for (int y = 0; y < ny; ++y) {
      for (int x = 0; x < nx; ++x) {
        // Multiplying by sign turns the search for minima into one for maxima, so the tests and
        // the fit below only ever look for a top.
        const float v = sign * grid.At(x, y, z);
        bool extremum = true;
        int n = 0;
        for (int i = 0; i < 3 && extremum; ++i) {
          for (int j = 0; j < 3 && extremum; ++j) {
            for (int k = 0; k < 3; ++k, ++n) {
              const int xi = xs[x][i], yj = ys[y][j], zk = zs[z][k];
              const float w = sign * grid.At(xi, yj, zk);
              around[n] = w;
              if (n == 13) continue;  // the point itself
              // Of a flat top only the point first in memory order counts.
              const bool later = zk > z || (zk == z && (yj > y || (yj == y && xi > x)));
              // The later test compares wrapped indices, so across the cell's edge a neighbour at
              // index 0 counts as earlier than a point at the last index.
              if (w > v || (w == v && !later)) {
                extremum = false;
                break;
              }
            }
          }
        }
        if (!extremum) continue;
        // fit.value is the height times sign, so for both searches larger means more extreme. The
        // offsets are in grid steps, hence the division by the edge's point count before wrapping.
        const QuadraticFit fit = FitQuadratic(around);
        found.push_back({{Fraction01((x + fit.offset[0]) / nx), Fraction01((y + fit.offset[1]) / ny),
                          Fraction01((z + fit.offset[2]) / nz)},
                         fit.value});
      }
    }
  }
  // Sorted highest first; stable, so equal heights keep their scan order and the result does not
  // depend on the sort's internals.
  std::stable_sort(found.begin(), found.end(),
                   [](const Candidate& a, const Candidate& b) { return a.height > b.height; });
  return found;
}

NearestAtom NearestSite(const Lattice& lattice, const std::vector<SymOp>& ops,
                        const std::vector<SiteRef>& sites, const Vec3d& point) {
  NearestAtom best;
  for (std::size_t a = 0; a < sites.size(); ++a) {
    const SymmetryCopy c = NearestCopy(lattice, ops, sites[a].fraction, point);
    // The 1e-9 tolerance keeps the earlier site when two copies are equally near.
    if (best.atomIndex < 0 || c.distance < best.distance - 1e-9) {
      best.atomIndex = static_cast<int>(a);
      best.label = sites[a].label;
      best.op = c.op;
      best.shift = c.shift;
      best.distance = c.distance;
    }
  }
  if (best.atomIndex >= 0) best.triplet = CopyTriplet(ops[best.op], best.shift);
  return best;
}

std::vector<MapPeak> Select(const std::vector<Candidate>& candidates, int sign, double rms,
                            const Lattice& lattice, const std::vector<SymOp>& ops,
                            const std::vector<SiteRef>& sites, const PeakSearchOptions& options) {
  std::vector<MapPeak> kept;
  for (const Candidate& c : candidates) {
    // At most options.count are kept; a count of zero or less keeps none.
    if (static_cast<int>(kept.size()) >= options.count) break;
    bool apart = true;
    for (const MapPeak& k : kept) {
      // Each candidate is tested against every extremum kept so far.
      if (HasCopyWithin(lattice, ops, k.fraction, c.fraction, options.minimumDistance)) {
        apart = false;
        break;
      }
    }
    if (!apart) continue;
    MapPeak peak;
    peak.fraction = c.fraction;
    peak.height = sign * c.height;
    // A flat map has rms 0; sigma is then 0 rather than a division by zero.
    peak.sigma = rms > 0 ? peak.height / rms : 0;
    peak.nearest = NearestSite(lattice, ops, sites, c.fraction);
    kept.push_back(peak);
  }
  return kept;
}

}  // namespace

QuadraticFit FitQuadratic(const float values[27]) {
  auto v = [&](int i, int j, int k) -> double { return values[(i + 1) * 9 + (j + 1) * 3 + (k + 1)]; };
  // The quadratic through the centre, its 6 face and 12 edge neighbours by
  // central differences.
  const double c = v(0, 0, 0);
  const Vec3d g{(v(1, 0, 0) - v(-1, 0, 0)) / 2, (v(0, 1, 0) - v(0, -1, 0)) / 2,
                (v(0, 0, 1) - v(0, 0, -1)) / 2};
  Mat3d h;
  h[0][0] = v(1, 0, 0) + v(-1, 0, 0) - 2 * c;
  h[1][1] = v(0, 1, 0) + v(0, -1, 0) - 2 * c;
  h[2][2] = v(0, 0, 1) + v(0, 0, -1) - 2 * c;
  // Mixed second derivative from the four edge neighbours in that plane; the division by 4 is
  // because each difference spans two steps along each axis.
  h[0][1] = h[1][0] = (v(1, 1, 0) - v(1, -1, 0) - v(-1, 1, 0) + v(-1, -1, 0)) / 4;
  h[0][2] = h[2][0] = (v(1, 0, 1) - v(1, 0, -1) - v(-1, 0, 1) + v(-1, 0, -1)) / 4;
  h[1][2] = h[2][1] = (v(0, 1, 1) - v(0, 1, -1) - v(0, -1, 1) + v(0, -1, -1)) / 4;

  const double det = h[0][0] * (h[1][1] * h[2][2] - h[1][2] * h[2][1]) -
                     h[0][1] * (h[1][0] * h[2][2] - h[1][2] * h[2][0]) +
                     h[0][2] * (h[1][0] * h[2][1] - h[1][1] * h[2][0]);
  Vec3d d{0, 0, 0};
  const double scale = std::fabs(h[0][0]) + std::fabs(h[1][1]) + std::fabs(h[2][2]);
  // The determinant is compared against the cube of the diagonal's size, so the test does not
  // depend on the map's units. A near-singular curvature leaves d at zero, the grid point itself.
  if (scale > 0 && std::fabs(det) > 1e-12 * scale * scale * scale) {
    // d = -H^-1 g by the adjugate.
    Mat3d adj;
    adj[0][0] = h[1][1] * h[2][2] - h[1][2] * h[2][1];
    adj[0][1] = h[0][2] * h[2][1] - h[0][1] * h[2][2];
    adj[0][2] = h[0][1] * h[1][2] - h[0][2] * h[1][1];
    adj[1][0] = h[1][2] * h[2][0] - h[1][0] * h[2][2];
    adj[1][1] = h[0][0] * h[2][2] - h[0][2] * h[2][0];
    adj[1][2] = h[0][2] * h[1][0] - h[0][0] * h[1][2];
    adj[2][0] = h[1][0] * h[2][1] - h[1][1] * h[2][0];
    adj[2][1] = h[0][1] * h[2][0] - h[0][0] * h[2][1];
    adj[2][2] = h[0][0] * h[1][1] - h[0][1] * h[1][0];
    // Solves H d = -g, the stationary point of the fitted quadratic.
    for (int i = 0; i < 3; ++i) d[i] = -(adj[i][0] * g[0] + adj[i][1] * g[1] + adj[i][2] * g[2]) / det;
  }
  // The grid point is the highest of its neighbours, so the top lies within
  // half a grid step of it; a fit reaching farther overshoots on a sharp or
  // skewed peak: shorten the step to that bound along its direction.
  double longest = 0;
  bool finite = true;
  for (int i = 0; i < 3; ++i) {
    finite = finite && std::isfinite(d[i]);
    longest = std::max(longest, std::fabs(d[i]));
  }
  if (!finite) {
    d = {0, 0, 0};
  } else if (longest > 0.5) {
    // For example d = (0.9, 0.3, 0) is scaled by 0.5 / 0.9 to (0.5, 0.167, 0): the direction is
    // kept and the longest component becomes 0.5.
    for (double& di : d) di *= 0.5 / longest;
  }
  // The quadratic's value at d: c + g·d + ½ dᵀ H d.
  double value = c;
  for (int i = 0; i < 3; ++i) {
    value += g[i] * d[i];
    for (int j = 0; j < 3; ++j) value += 0.5 * d[i] * h[i][j] * d[j];
  }
  // Around a maximum the fitted top can only be higher than the grid point.
  if (!(value >= c)) {
    d = {0, 0, 0};
    value = c;
  }
  return {d, value};
}

PeakList FindPeaks(const PeriodicGrid& grid, const Lattice& lattice, const std::vector<SymOp>& ops,
                   const std::vector<SiteRef>& sites, const PeakSearchOptions& options) {
  PeakList list;
  // Returns an empty list with mean and rms 0 when the grid or the operations cannot be searched.
  if (grid.data == nullptr || grid.nx < 2 || grid.ny < 2 || grid.nz < 2 || ops.empty()) return list;
  double sum = 0, sumSquares = 0;
  for (int z = 0; z < grid.nz; ++z) {
    for (int y = 0; y < grid.ny; ++y) {
      for (int x = 0; x < grid.nx; ++x) {
        const double v = grid.At(x, y, z);
        sum += v;
        sumSquares += v * v;
      }
    }
  }
  const double n = static_cast<double>(grid.nx) * grid.ny * grid.nz;
  list.mean = sum / n;
  // Clamped at zero because rounding can make the variance slightly negative for a near-constant
  // map.
  list.rms = std::sqrt(std::max(0.0, sumSquares / n - list.mean * list.mean));
  list.peaks = Select(LocalExtrema(grid, 1), 1, list.rms, lattice, ops, sites, options);
  list.holes = Select(LocalExtrema(grid, -1), -1, list.rms, lattice, ops, sites, options);
  return list;
}

}  // namespace zelka

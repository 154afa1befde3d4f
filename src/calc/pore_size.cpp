#include "calc/pore_size.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <limits>
#include <memory>
#include <atomic>
#include <functional>

#include "calc/task_pool.h"
#include "model/rounding.h"

namespace zelka {

namespace {

constexpr float NoSphere = 1000000000.0f;  // the search's start value: no occupied point yet

/// Cell lengths and angle cosines: CellGeometry::metric.
using Metric = std::array<float, 6>;

const Metric& MetricOf(const MapModel& model) { return model.crystal.geometry().metric; }

// Kept out of line so that every caller runs the same instructions: the fast
// and the plain search must see bit-identical distances.
[[gnu::noinline]] float MetricDistanceSq(const Metric& m, const float* p, const float* q) {
  const float da = (p[0] - q[0]) * m[0];
  const float db = (p[1] - q[1]) * m[1];
  const float dc = (p[2] - q[2]) * m[2];
  return da * da + db * db + dc * dc + 2 * da * db * m[5] + 2 * da * dc * m[4] +
         2 * db * dc * m[3];
}

inline int Reduce(int x, int m) {
  const int r = x % m;
  return r < 0 ? r + m : r;
}

inline bool IsOccupied(const MapModel& model, int x, int y, int z, float level) {
  return static_cast<float>(DensityAtGridPoint(model, x, y, z)) >= level;
}

/// Shared state of one sampling run: the steps, the random point and the
/// literal box scans that both searches fall back on.
struct Sampling {
  const MapModel& model;
  float level;                                  // occupied at and above
  std::vector<std::vector<float>>& radiusSq;    // the result's credited radii
  Metric metric;
  int m[3];       // grid steps per cell edge: the map's own N
  float mf[3];    // the same as floats
  float invM[3];  // 1/M as floats
  float edge[3];  // a, b, c
  int w[3];       // half-widths of the search box

  Sampling(const MapModel& mdl, float occupiedLevel, std::vector<std::vector<float>>& radii)
      : model(mdl), level(occupiedLevel), radiusSq(radii), metric(MetricOf(mdl)) {
    m[0] = mdl.grid.nx;
    m[1] = mdl.grid.ny;
    m[2] = mdl.grid.nz;
    edge[0] = metric[0];
    edge[1] = metric[1];
    edge[2] = metric[2];
    for (int e = 0; e < 3; ++e) {
      mf[e] = static_cast<float>(m[e]);
      invM[e] = 1.0f / mf[e];
      w[e] = RoundHalfAway(mf[e] * 0.5f);
    }
  }

  /// A random point on the lattice ten times finer than the grid, and its grid point.
  void Draw(PoreSizeRandom& random, float* f, int* i) const {
    for (int e = 0; e < 3; ++e) {
      const std::uint32_t range = 10u * static_cast<std::uint32_t>(m[e]);
      const std::uint32_t r = range == 0 ? 0 : random.Next() % range;
      f[e] = static_cast<float>(r * 0.1 * static_cast<double>(invM[e]));
      i[e] = RoundHalfAway(mf[e] * f[e]);
    }
  }

  /// Half-widths of the box about a sphere of squared radius c.
  void SphereBox(float c, int* s) const {
    const float r = std::sqrt(c);
    for (int e = 0; e < 3; ++e) s[e] = RoundHalfAway(mf[e] * r / edge[e]);
  }

  void Credit(int x, int y, int z, float c) const {
    float& u = radiusSq[static_cast<std::size_t>(z)][static_cast<std::size_t>(x) * m[1] + y];
    if (c > u) u = c;
  }

  /// The nearest occupied grid point by a scan of the whole box.
  float PlainNearest(const float* f, const int* i) const {
    float c = NoSphere;
    for (int x = i[0] - w[0]; x <= i[0] + w[0]; ++x) {
      for (int y = i[1] - w[1]; y <= i[1] + w[1]; ++y) {
        for (int z = i[2] - w[2]; z <= i[2] + w[2]; ++z) {
          if (!IsOccupied(model, Reduce(x, m[0]), Reduce(y, m[1]), Reduce(z, m[2]), level))
            continue;
          const float q[3] = {static_cast<float>(x) * invM[0], static_cast<float>(y) * invM[1],
                              static_cast<float>(z) * invM[2]};
          const float d2 = MetricDistanceSq(metric, f, q);
          if (d2 < c) c = d2;
        }
      }
    }
    return c;
  }

  /// Credits c to every empty grid point of the sphere's box inside the sphere.
  void PlainCredit(const float* f, const int* i, float c) const {
    int s[3];
    SphereBox(c, s);
    for (int x = i[0] - s[0]; x <= i[0] + s[0]; ++x) {
      for (int y = i[1] - s[1]; y <= i[1] + s[1]; ++y) {
        for (int z = i[2] - s[2]; z <= i[2] + s[2]; ++z) {
          const int rx = Reduce(x, m[0]), ry = Reduce(y, m[1]), rz = Reduce(z, m[2]);
          if (IsOccupied(model, rx, ry, rz, level)) continue;
          const float q[3] = {static_cast<float>(x) * invM[0], static_cast<float>(y) * invM[1],
                              static_cast<float>(z) * invM[2]};
          if (MetricDistanceSq(metric, f, q) < c) Credit(rx, ry, rz, c);
        }
      }
    }
  }
};

// The fast search walks grid offsets from the random point's grid point i in
// order of their length, instead of scanning whole boxes.
//
// Why it finds exactly what the scans find. Let G be the metric of
// DistanceSq taken exactly (unit diagonal, the stored float cosines off it; it
// is positive definite for a usable cell) and |v| = sqrt(v^T G v) the length of
// a displacement v in Angstrom; DistanceSq(p, q) is the float evaluation of
// |p - q|^2 with the float fractions p and q.
// 1. Rounding of DistanceSq: each difference (p - q) * a carries at most two
//    roundings, each term of the sum at most two more and the sum five, so the
//    result differs from the exact value by at most about 11 u S (u = 2^-24),
//    S = the sum of the terms' magnitudes <= (|da| + |db| + |dc|)^2 <= 3 |v|_2^2
//    <= 3 |v|^2 / lambda, lambda the least eigenvalue of G. We bound lambda from
//    below by det(G) / (trace(G) / 2)^2 = 4 det(G) / 9 (the other two
//    eigenvalues have product at most ((3 - lambda) / 2)^2 <= 9/4), and take
//    eta = 128 u / lambda, four times the bound: the float value lies within a
//    factor (1 +- eta) of the exact one.
// 2. Position of a candidate: the plain scan evaluates the grid point X at the
//    float X * (1/M), which lies within 5 u of X/M (|X| <= 2M + 1) along each
//    axis; in Angstrom that is at most posErr = 10 u (a + b + c) (the largest
//    eigenvalue of G is below its trace, 3).
// 3. Triangle inequality: for the offset o of grid length L(o) = |o / M|,
//    |p - q| >= L(o) - |p - i/M| - posErr, whatever the cell's angles and
//    wherever p lies off the grid. |p - i/M| is computed in double from the
//    float p and bounded above by a relative 1e-9 (rpiUp).
// So once an offset has (1 - eta) (L - rpiUp - posErr)^2 >= C, no offset of
// equal or greater length can give a float DistanceSq below C: the scan's
// minimum and the sphere's "DistanceSq < C" test can change no more. The walk
// visits the offsets of the same box as the scan (|o| <= w for the search,
// |o| <= s for the sphere), so it evaluates the same candidates with the same
// function and ends with the same C and the same credited values; a point the
// offset list cannot serve falls back to the scan.

/// Squared distances, per grid point, to the nearest occupied point of a
/// periodic grid with orthogonal axes: d(p) = min over occupied q of
/// sum_e (step_e (p_e - q_e))^2, one axis after the other by the lower envelope
/// of parabolas (Felzenszwalb and Huttenlocher). The array holds 0 for occupied
/// and +inf for empty points on entry.
void SquaredDistanceTransform(std::vector<float>& d, const int* m, const double* step) {
  const std::size_t stride[3] = {static_cast<std::size_t>(m[1]), 1,
                                 static_cast<std::size_t>(m[0]) * static_cast<std::size_t>(m[1])};
  const double inf = std::numeric_limits<double>::infinity();
  for (int axis : {1, 0, 2}) {
    const int n = m[axis];
    const double w = step[axis] * step[axis];
    // The line three times over, so that the nearest point may lie across an edge.
    std::vector<double> f(static_cast<std::size_t>(3 * n)), out(static_cast<std::size_t>(n));
    std::vector<int> v(static_cast<std::size_t>(3 * n));
    std::vector<double> z(static_cast<std::size_t>(3 * n + 1));
    const int o1 = axis == 0 ? 1 : 0, o2 = axis == 2 ? 1 : 2;  // the other two axes
    for (int a = 0; a < m[o1]; ++a) {
      for (int b = 0; b < m[o2]; ++b) {
        const std::size_t start = a * stride[o1] + b * stride[o2];
        for (int k = 0; k < 3 * n; ++k) f[k] = d[start + (k % n) * stride[axis]];
        int top = -1;
        for (int q = 0; q < 3 * n; ++q) {
          if (!(f[q] < inf)) continue;
          double sCut = -inf;
          while (top >= 0) {
            const int r = v[top];
            sCut = ((f[q] + w * q * q) - (f[r] + w * double(r) * r)) / (2 * w * (q - r));
            if (sCut > z[top]) break;
            --top;
          }
          ++top;
          v[top] = q;
          z[top] = top == 0 ? -inf : sCut;
        }
        if (top < 0) continue;  // nothing occupied on this line: all stay +inf
        int k = 0;
        for (int p = n; p < 2 * n; ++p) {
          while (k < top && z[k + 1] < p) ++k;
          const double dp = p - v[k];
          out[p - n] = w * dp * dp + f[v[k]];
        }
        for (int p = 0; p < n; ++p) d[start + p * stride[axis]] = static_cast<float>(out[p]);
      }
    }
  }
}

struct GridOffset {
  double length;  // L(o) in Angstrom
  std::int16_t d[3];
};

constexpr std::size_t MaxOffsets = std::size_t{1} << 22;  // 64 MB of offsets at most

class FastSearch {
 public:
  explicit FastSearch(const Sampling& s) : s_(s) {}

  /// False when the cell or grid does not suit the walk; the scans serve then.
  bool Prepare() {
    const Metric& mt = s_.metric;
    const double ca = mt[3], cb = mt[4], cg = mt[5];
    g_[0][0] = g_[1][1] = g_[2][2] = 1;
    g_[0][1] = g_[1][0] = cg;
    g_[0][2] = g_[2][0] = cb;
    g_[1][2] = g_[2][1] = ca;
    const double det = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
    if (!(det > 1e-9) || !(1 - cg * cg > 0)) return false;
    const double lambda = 0.99 * 4 * det / 9;
    const double u = std::ldexp(1.0, -24);
    shrink_ = 1 - 128 * u / lambda;
    grow_ = 1 + 128 * u / lambda;
    posErr_ = 10 * u * (static_cast<double>(mt[0]) + mt[1] + mt[2]);
    const double inverseDiagonal[3] = {(1 - ca * ca) / det, (1 - cb * cb) / det,
                                       (1 - cg * cg) / det};
    for (int e = 0; e < 3; ++e) {
      if (s_.w[e] > 30000) return false;
      step_[e] = static_cast<double>(s_.edge[e]) / s_.m[e];
      reach_[e] = std::sqrt(inverseDiagonal[e]) / step_[e];
      const int n = s_.m[e] + 2 * s_.w[e] + 1;
      reduced_[e].resize(static_cast<std::size_t>(n));
      fraction_[e].resize(static_cast<std::size_t>(n));
      for (int k = 0; k < n; ++k) {
        const int x = k - s_.w[e];
        reduced_[e][static_cast<std::size_t>(k)] = Reduce(x, s_.m[e]);
        fraction_[e][static_cast<std::size_t>(k)] = static_cast<float>(x) * s_.invM[e];
      }
    }
    const int nx = s_.m[0], ny = s_.m[1], nz = s_.m[2];
    auto occupied = std::make_shared<std::vector<unsigned char>>(static_cast<std::size_t>(nx) * ny * nz, 0);
    for (int z = 0; z < nz; ++z)
      for (int x = 0; x < nx; ++x)
        for (int y = 0; y < ny; ++y)
          (*occupied)[(static_cast<std::size_t>(z) * nx + x) * ny + y] =
              IsOccupied(s_.model, x, y, z, s_.level);
    // Least eigenvalue of the metric, from below: Gershgorin's bound (near 1
    // for nearly right angles) or the determinant's.
    const double gershgorin =
        1 - std::max({std::fabs(cg) + std::fabs(cb), std::fabs(cg) + std::fabs(ca),
                      std::fabs(cb) + std::fabs(ca)});
    const double least = std::max(gershgorin, lambda);
    {
      // A lower bound of each grid point's distance to the nearest occupied
      // one: the walk from that point starts at that length, since no shorter
      // offset can reach an occupied point. The transform takes the axes as
      // orthogonal, |v|^2 >= least * (sum of the squared axis parts) turns it
      // into a bound for the real metric, and the factor covers the float
      // rounding of the transform.
      auto clearance = std::make_shared<std::vector<float>>(occupied->size());
      for (std::size_t k = 0; k < occupied->size(); ++k)
        (*clearance)[k] = (*occupied)[k] ? 0.0f : std::numeric_limits<float>::infinity();
      const int m[3] = {nx, ny, nz};
      SquaredDistanceTransform(*clearance, m, step_);
      for (float& v : *clearance)
        v = std::isfinite(v) ? static_cast<float>(std::sqrt(double(v) * least) * (1 - 1e-5)) : 0.0f;
      clearance_ = std::move(clearance);
    }
    occupied_ = std::move(occupied);
    const double largestStep = std::max({step_[0], step_[1], step_[2]});
    return Build(std::max(3.0, 6 * largestStep));
  }

  /// The float test DistanceSq < c holds for every point within sureInside(c)
  /// of the sphere's centre and fails for every point beyond candidate(c)
  /// (exact distances to the grid point, in Angstrom).
  double SureInside(float c) const { return (std::sqrt(c / grow_) - posErr_) / (1 + 1e-9); }
  double Candidate(float c) const { return (std::sqrt(c / shrink_) + posErr_) / (1 - 1e-9); }
  bool Occupied(std::size_t cell) const { return (*occupied_)[cell]; }
  const unsigned char* OccupiedRow(std::size_t cell) const { return occupied_->data() + cell; }

  float Nearest(const float* f, const int* i) {
    const double rpi = DistanceToGridPoint(f, i);
    float c = NoSphere;
    double clear = 0;
    if (clearance_) {
      const std::size_t home[3] = {static_cast<std::size_t>(i[0] + s_.w[0]),
                                   static_cast<std::size_t>(i[1] + s_.w[1]),
                                   static_cast<std::size_t>(i[2] + s_.w[2])};
      clear = (*clearance_)[Cell(home)];
    }
    const bool done = Walk(rpi, c, clear, [&](const GridOffset& o) {
      const std::size_t at[3] = {Index(0, i, o), Index(1, i, o), Index(2, i, o)};
      if (!(*occupied_)[Cell(at)]) return;
      const float q[3] = {fraction_[0][at[0]], fraction_[1][at[1]], fraction_[2][at[2]]};
      const float d2 = MetricDistanceSq(s_.metric, f, q);
      if (d2 < c) c = d2;
    });
    return done ? c : s_.PlainNearest(f, i);
  }

 private:
  std::size_t Index(int e, const int* i, const GridOffset& o) const {
    return static_cast<std::size_t>(i[e] + o.d[e] + s_.w[e]);
  }
  std::size_t Cell(const std::size_t* at) const {
    return (static_cast<std::size_t>(reduced_[2][at[2]]) * s_.m[0] + reduced_[0][at[0]]) * s_.m[1] +
           reduced_[1][at[1]];
  }

  double LengthSq(double x, double y, double z) const {
    const double v[3] = {x * step_[0], y * step_[1], z * step_[2]};
    double sum = 0;
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) sum += v[r] * g_[r][k] * v[k];
    return sum;
  }

  /// An upper bound of |p - i/M| in Angstrom.
  double DistanceToGridPoint(const float* f, const int* i) const {
    const double d2 = LengthSq(static_cast<double>(f[0]) * s_.m[0] - i[0],
                               static_cast<double>(f[1]) * s_.m[1] - i[1],
                               static_cast<double>(f[2]) * s_.m[2] - i[2]);
    return std::sqrt(std::max(d2, 0.0)) * (1 + 1e-9) + 1e-9 * step_[0];
  }

  /// True when no offset of this length or more can give DistanceSq below c.
  bool Beyond(double length, double rpi, float c) const {
    const double low = length * (1 - 1e-9) - rpi - posErr_;
    return low > 0 && shrink_ * low * low >= c;
  }

  /// Visits the offsets in order of length until none further can matter.
  /// False when the list cannot grow far enough for this point.
  template <class Visit>
  /// Offsets shorter than `from` are passed over: none of them can matter.
  bool Walk(double rpi, const float& c, double from, Visit visit) {
    for (;;) {
      auto first = std::lower_bound(offsets_.begin(), offsets_.end(), from,
                                    [](const GridOffset& o, double l) { return o.length < l; });
      for (auto o = first; o != offsets_.end(); ++o) {
        if (Beyond(o->length, rpi, c)) return true;
        visit(*o);
      }
      if (complete_ || Beyond(coverage_, rpi, c)) return true;
      if (cannotGrow_ || !Build(2 * radius_)) {
        cannotGrow_ = true;  // later points that need more go to the scan at once
        return false;
      }
    }
  }

  /// Lists the offsets of the search box of length at most r, sorted by length.
  bool Build(double r) {
    int h[3];
    double boxPoints = 1;
    for (int e = 0; e < 3; ++e) {
      const double reach = std::ceil(r * reach_[e]) + 1;
      h[e] = reach < s_.w[e] ? static_cast<int>(reach) : s_.w[e];
      boxPoints *= 2.0 * h[e] + 1;
    }
    if (boxPoints > 16.0 * static_cast<double>(MaxOffsets)) return false;
    std::vector<GridOffset> list;
    const double r2 = r * r;
    for (int x = -h[0]; x <= h[0]; ++x)
      for (int y = -h[1]; y <= h[1]; ++y)
        for (int z = -h[2]; z <= h[2]; ++z) {
          const double l2 = LengthSq(x, y, z);
          if (l2 > r2) continue;
          if (list.size() == MaxOffsets) return false;
          list.push_back({std::sqrt(std::max(l2, 0.0)),
                          {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                           static_cast<std::int16_t>(z)}});
        }
    std::sort(list.begin(), list.end(),
              [](const GridOffset& a, const GridOffset& b) { return a.length < b.length; });
    const double allPoints = (2.0 * s_.w[0] + 1) * (2.0 * s_.w[1] + 1) * (2.0 * s_.w[2] + 1);
    complete_ = static_cast<double>(list.size()) == allPoints;
    offsets_ = std::move(list);
    radius_ = r;
    coverage_ = r * (1 - 1e-9);
    return true;
  }

  const Sampling& s_;
  double g_[3][3]{};
  double step_[3]{};
  double reach_[3]{};  // grid steps along an axis per Angstrom of length, at most
  double shrink_ = 1, grow_ = 1, posErr_ = 0;
  std::vector<int> reduced_[3];
  std::vector<float> fraction_[3];
  std::shared_ptr<const std::vector<unsigned char>> occupied_;  // shared by the copies
  std::shared_ptr<const std::vector<float>> clearance_;
  std::vector<GridOffset> offsets_;
  double radius_ = 0, coverage_ = 0;
  bool complete_ = false;
  bool cannotGrow_ = false;
};


/// A sphere to credit: its centre, the grid point drawn with it (not reduced
/// into the cell) and its squared radius.
struct Sphere {
  float f[3];
  int i[3];
  float c;
};

/// Credits the spheres section by section. A sphere's grid points are those of
/// its box (SphereBox about i) whose reduced point is empty and whose float
/// DistanceSq from the centre is below c; each receives the largest c of the
/// spheres that reach it, so the order of the spheres does not matter and the
/// sections can be done in any order. Along a row of y the exact distance is a
/// quadratic: the row is cut into the stretch where the float test cannot
/// fail, which is credited without it, and the stretches about it where it is
/// evaluated; beyond them it cannot hold.
class RowCredit {
 public:
  RowCredit(const Sampling& s, const FastSearch& fast, const std::vector<Sphere>& spheres)
      : s_(s), fast_(fast), spheres_(spheres) {
    const Metric& m = s.metric;
    cosA_ = m[3];
    cosB_ = m[4];
    cosG_ = m[5];
    for (int e = 0; e < 3; ++e) edge_[e] = s.edge[e];
    // Which (sphere, unreduced z) pairs reach each section.
    slices_.resize(static_cast<std::size_t>(s.m[2]));
    for (std::size_t k = 0; k < spheres.size(); ++k) {
      int box[3];
      s.SphereBox(spheres[k].c, box);
      for (int z = spheres[k].i[2] - box[2]; z <= spheres[k].i[2] + box[2]; ++z)
        slices_[static_cast<std::size_t>(Reduce(z, s.m[2]))].push_back({static_cast<int>(k), z});
    }
  }

  int sections() const { return s_.m[2]; }

  void CreditSection(int rz) const {
    for (const Slice& slice : slices_[static_cast<std::size_t>(rz)]) {
      const Sphere& sp = spheres_[static_cast<std::size_t>(slice.sphere)];
      int box[3];
      s_.SphereBox(sp.c, box);
      const double rOut = fast_.Candidate(sp.c), rIn = fast_.SureInside(sp.c);
      const double v2 = (static_cast<double>(sp.f[2]) - static_cast<double>(slice.z) / s_.m[2]) * edge_[2];
      for (int x = sp.i[0] - box[0]; x <= sp.i[0] + box[0]; ++x) {
        const double v0 = (static_cast<double>(sp.f[0]) - static_cast<double>(x) / s_.m[0]) * edge_[0];
        CreditRow(sp, box, x, slice.z, rz, v0, v2, rIn, rOut);
      }
    }
  }

 private:
  struct Slice {
    int sphere;
    int z;  // not reduced
  };

  // With v = ((f - q / M) * edge) and v1 = (f1 - y / M1) b, the squared
  // distance is (v1 + p)^2 + base: p = cos gamma v0 + cos alpha v2, and base,
  // the least value along the row, written without cancellation.
  void CreditRow(const Sphere& sp, const int* box, int x, int z, int rz, double v0, double v2,
                 double rIn, double rOut) const {
    const double p = cosG_ * v0 + cosA_ * v2;
    const double base = v0 * v0 * (1 - cosG_ * cosG_) + v2 * v2 * (1 - cosA_ * cosA_) +
                        2 * v0 * v2 * (cosB_ - cosG_ * cosA_);
    const double discOut = rOut * rOut - base;
    if (!(discOut >= 0)) return;
    // y where v1 + p = +-root; the slack (in grid steps) covers the rounding.
    constexpr double Slack = 1e-3;
    const double m1 = s_.m[1], b = edge_[1], f1 = sp.f[1];
    auto yAt = [&](double v1) { return m1 * (f1 - v1 / b); };
    const double rootOut = std::sqrt(discOut);
    int lo = std::max(sp.i[1] - box[1], static_cast<int>(std::floor(yAt(-p + rootOut) - Slack)));
    int hi = std::min(sp.i[1] + box[1], static_cast<int>(std::ceil(yAt(-p - rootOut) + Slack)));
    if (lo > hi) return;
    int sureLo = hi + 1, sureHi = hi;
    const double discIn = rIn * rIn - base;
    if (rIn > 0 && discIn > 0) {
      const double rootIn = std::sqrt(discIn);
      sureLo = std::max(lo, static_cast<int>(std::ceil(yAt(-p + rootIn) + Slack)));
      sureHi = std::min(hi, static_cast<int>(std::floor(yAt(-p - rootIn) - Slack)));
      if (sureLo > sureHi) {
        sureLo = hi + 1;
        sureHi = hi;
      }
    }
    const int rx = Reduce(x, s_.m[0]);
    const std::size_t row = (static_cast<std::size_t>(rz) * s_.m[0] + rx) * s_.m[1];
    float* u = s_.radiusSq[static_cast<std::size_t>(rz)].data() + static_cast<std::size_t>(rx) * s_.m[1];
    const float qx = static_cast<float>(x) * s_.invM[0], qz = static_cast<float>(z) * s_.invM[2];
    auto tested = [&](int from, int to) {
      for (int y = from; y <= to; ++y) {
        const int ry = Reduce(y, s_.m[1]);
        if (fast_.Occupied(row + ry) || !(sp.c > u[ry])) continue;
        const float q[3] = {qx, static_cast<float>(y) * s_.invM[1], qz};
        if (MetricDistanceSq(s_.metric, sp.f, q) < sp.c) u[ry] = sp.c;
      }
    };
    tested(lo, std::min(hi, sureLo - 1));
    for (int y = sureLo; y <= sureHi;) {
      const int ry = Reduce(y, s_.m[1]);
      const int run = std::min(sureHi - y + 1, s_.m[1] - ry);
      CreditRun(u + ry, fast_.OccupiedRow(row + ry), run, sp.c);
      y += run;
    }
    tested(std::max(lo, sureHi + 1), hi);
  }

  static void CreditRun(float* __restrict u, const unsigned char* __restrict occupied, int n,
                        float c) {
    for (int j = 0; j < n; ++j) u[j] = (occupied[j] == 0 && c > u[j]) ? c : u[j];
  }

  const Sampling& s_;
  const FastSearch& fast_;
  const std::vector<Sphere>& spheres_;
  double cosA_, cosB_, cosG_;
  double edge_[3];
  std::vector<std::vector<Slice>> slices_;
};

bool AnyOccupied(const MapModel& model, float level) {
  for (int z = 0; z < model.grid.nz; ++z)
    for (int x = 0; x < model.grid.nx; ++x)
      for (int y = 0; y < model.grid.ny; ++y)
        if (IsOccupied(model, x, y, z, level)) return true;
  return false;
}

void ShowProgress(const CalcProgress& progress, int percent) { progress.Report(percent / 100.0); }

}  // namespace

int DensityAtGridPoint(const MapModel& model, int x, int y, int z) {
  const float t = std::trunc(model.grid.At(x, y, z));
  if (!(t >= -2147483648.0f)) return std::numeric_limits<int>::min();
  if (t >= 2147483648.0f) return std::numeric_limits<int>::max();
  return static_cast<int>(t);
}

float DistanceSq(const MapModel& model, const Vec3f& p, const Vec3f& q) {
  return MetricDistanceSq(MetricOf(model), p.data(), q.data());
}

Result<PoreSizeResult> SamplePoreSizes(const PoreSizeInputs& inputs, const MapModel& model,
                                       const CalcProgress& progress) {
  if (!model.grid.HoldsMap()) return Failure{"no grid map"};
  if (!AnyOccupied(model, inputs.level)) return Failure{std::string(NoOccupiedPointMessage)};
  PoreSizeResult run;
  run.radiusSq.assign(
      static_cast<std::size_t>(model.grid.nz),
      std::vector<float>(static_cast<std::size_t>(model.grid.nx) * model.grid.ny, 0.0f));

  Sampling sampling(model, inputs.level, run.radiusSq);
  FastSearch fast(sampling);
  const bool useFast = inputs.search == PoreSearch::Fast && fast.Prepare();

  int percent = 0;
  ShowProgress(progress, percent);
  run.usedSeed = inputs.seed ? *inputs.seed : static_cast<std::uint32_t>(std::time(nullptr));
  PoreSizeRandom random(run.usedSeed);
  float cmax = 0;
  Vec3f largest{};
  int points = inputs.points;  // still to be drawn
  if (!useFast) {
    // One point after the other, the plain scans throughout.
    const int step = points / 100;
    int countdown = step;
    float f[3];
    int i[3];
    while (points > 0) {
      if (progress.Cancelled()) return Cancellation();
      if (--countdown <= 0) {
        ShowProgress(progress, ++percent);
        countdown = step;
      }
      sampling.Draw(random, f, i);
      const int ri[3] = {Reduce(i[0], sampling.m[0]), Reduce(i[1], sampling.m[1]),
                         Reduce(i[2], sampling.m[2])};
      if (!IsOccupied(model, ri[0], ri[1], ri[2], inputs.level)) {
        const float c = sampling.PlainNearest(f, i);
        if (c > cmax) {
          cmax = c;
          largest = {f[0], f[1], f[2]};
        }
        if (c < NoSphere) sampling.PlainCredit(f, i, c);
      }
      --points;
    }
  } else {
    // The random points in the order drawn; the empty ones become spheres.
    std::vector<Sphere> spheres;
    const int drawn = points;
    for (; points > 0; --points) {
      Sphere sp{};
      sampling.Draw(random, sp.f, sp.i);
      const int ri[3] = {Reduce(sp.i[0], sampling.m[0]), Reduce(sp.i[1], sampling.m[1]),
                         Reduce(sp.i[2], sampling.m[2])};
      if (!IsOccupied(model, ri[0], ri[1], ri[2], inputs.level)) spheres.push_back(sp);
    }
    // Each nearest occupied point stands alone: blocks of points over the
    // cores, each thread with its own copy of the offset walk.
    constexpr int Block = 256;
    const int blocks = static_cast<int>((spheres.size() + Block - 1) / Block);
    std::vector<FastSearch> walks(static_cast<std::size_t>(TaskThreads()), fast);
    // The captions count, as ever, one step per hundredth of the points drawn
    // (passing 100 when the points are not a multiple of 100); they are spread
    // over the two phases.
    int rises = 0;
    for (int left = drawn, step = std::max(drawn / 100, 0),
             countdown = step;
         left > 0; --left) {
      if (--countdown <= 0) {
        ++rises;
        countdown = step;
      }
    }
    auto showShare = [&](double share) {
      const int p = static_cast<int>(share * rises);
      while (percent < p) ShowProgress(progress, ++percent);
    };
    if (!ForEachTask(
            blocks, progress.cancel,
            [&](int k, int worker) {
              FastSearch& walk = walks[static_cast<std::size_t>(worker)];
              const std::size_t end = std::min(spheres.size(), static_cast<std::size_t>(k + 1) * Block);
              for (std::size_t j = static_cast<std::size_t>(k) * Block; j < end; ++j)
                spheres[j].c = walk.Nearest(spheres[j].f, spheres[j].i);
            },
            [&](int done) { showShare(0.5 * done / std::max(blocks, 1)); }))
      return Cancellation();
    std::vector<Sphere> credited;
    for (const Sphere& sp : spheres) {
      if (sp.c > cmax) {
        cmax = sp.c;
        largest = {sp.f[0], sp.f[1], sp.f[2]};
      }
      if (sp.c < NoSphere && sp.c > 0) credited.push_back(sp);
    }
    const RowCredit credit(sampling, fast, credited);
    if (!ForEachTask(
            credit.sections(), progress.cancel, [&](int rz, int) { credit.CreditSection(rz); },
            [&](int done) { showShare(0.5 + 0.5 * done / credit.sections()); }))
      return Cancellation();
    showShare(1.0);
  }

  std::int64_t total = 0;
  for (const auto& section : run.radiusSq) {
    for (const float u : section) {
      if (!(u > 0)) continue;
      const int k = RoundHalfAway(50.0f * std::sqrt(u / cmax));
      run.histogram[static_cast<std::size_t>(std::clamp(k, 0, PoreSizeClasses - 1))] += 1;
      ++total;
    }
  }
  run.maxRadiusSq = cmax;
  run.largestSphereCentre = largest;
  run.total = total;
  run.porosity =
      100.0 * static_cast<double>(total) /
      (static_cast<double>(model.grid.nx) * model.grid.ny * static_cast<double>(model.grid.nz));
  return run;
}

PoreSizeTable TableOf(const PoreSizeResult& run) {
  PoreSizeTable table;
  const double radius = std::sqrt(run.maxRadiusSq);
  for (int k = 0; k < PoreSizeClasses; ++k) {
    const auto row = static_cast<std::size_t>(k);
    table.diameter[row] = radius * k * 0.04;
    table.volumePercent[row] =
        run.total > 0 ? 100.0 * run.histogram[row] / static_cast<double>(run.total) : 0.0;
  }
  table.porosity = run.porosity;
  return table;
}

std::vector<double> PoreSizeDistribution(const PoreSizeResult& run, double binWidth) {
  const double diameter = run.LargestSphereDiameter();
  const auto bins = static_cast<std::size_t>(std::floor(diameter / binWidth)) + 1;
  std::vector<double> counts(bins, 0.0);
  if (run.total == 0) return counts;
  for (const auto& section : run.radiusSq) {
    for (const float u : section) {
      if (!(u > 0)) continue;
      const auto k = static_cast<std::size_t>(std::floor(2.0 * std::sqrt(static_cast<double>(u)) / binWidth));
      counts[std::min(k, bins - 1)] += 1;
    }
  }
  for (double& c : counts) c *= 100.0 / static_cast<double>(run.total);
  return counts;
}

}  // namespace zelka

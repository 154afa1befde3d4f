#include "calc/clearance_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/cell_metric.h"
#include "calc/task_pool.h"

namespace zelka {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

/// Bins about this wide (A): a query then reads few spheres beyond its reach.
constexpr double BinWidth = 2.0;

int FloorDiv(int a, int n) { return a >= 0 ? a / n : -((-a + n - 1) / n); }

}  // namespace

SphereLattice::SphereLattice(const std::array<double, 6>& cell, std::vector<CellSphere> spheres)
    : spheres_(std::move(spheres)) {
  toCartesian_ = OrthogonalisationMatrix(cell);
  toFraction_ = Inverse(toCartesian_);
  const Mat3d gStar = ReciprocalMetric(cell);
  for (int e = 0; e < 3; ++e) {
    planeSpacing_[e] = 1 / std::sqrt(gStar[e][e]);
    bins_[e] = std::clamp(static_cast<int>(planeSpacing_[e] / BinWidth), 1, 512);
  }
  for (const CellSphere& s : spheres_) largestRadius_ = std::max(largestRadius_, s.radius);
  const std::size_t binCount = static_cast<std::size_t>(bins_[0]) * bins_[1] * bins_[2];
  auto binOf = [&](const Vec3d& f) {
    std::size_t b[3];
    for (int e = 0; e < 3; ++e)
      b[e] = std::min<std::size_t>(static_cast<std::size_t>(f[e] * bins_[e]), bins_[e] - 1);
    return (b[2] * bins_[1] + b[1]) * bins_[0] + b[0];
  };
  binStart_.assign(binCount + 1, 0);
  for (const CellSphere& s : spheres_) ++binStart_[binOf(s.fraction) + 1];
  for (std::size_t b = 0; b < binCount; ++b) binStart_[b + 1] += binStart_[b];
  binned_.resize(spheres_.size());
  std::vector<std::uint32_t> fill(binStart_.begin(), binStart_.end() - 1);
  for (const CellSphere& s : spheres_)
    binned_[fill[binOf(s.fraction)]++] = {s.fraction[0], s.fraction[1], s.fraction[2], s.radius};
}

// Calls visit(x, y, z, radius) with the Cartesian vector from every sphere
// image whose centre may lie within `reach` A of p (and a few farther ones).
template <class Visit>
void SphereLattice::VisitWithin(const Vec3d& p, double reach, Visit visit) const {
  int lo[3], hi[3];
  for (int e = 0; e < 3; ++e) {
    const double extent = reach / planeSpacing_[e];
    lo[e] = static_cast<int>(std::floor((p[e] - extent) * bins_[e]));
    hi[e] = static_cast<int>(std::floor((p[e] + extent) * bins_[e]));
  }
  const Mat3d& M = toCartesian_;
  for (int b2 = lo[2]; b2 <= hi[2]; ++b2) {
    const int s2 = FloorDiv(b2, bins_[2]);
    const int w2 = b2 - s2 * bins_[2];
    for (int b1 = lo[1]; b1 <= hi[1]; ++b1) {
      const int s1 = FloorDiv(b1, bins_[1]);
      const int w1 = b1 - s1 * bins_[1];
      for (int b0 = lo[0]; b0 <= hi[0]; ++b0) {
        const int s0 = FloorDiv(b0, bins_[0]);
        const int w0 = b0 - s0 * bins_[0];
        const std::size_t bin = (static_cast<std::size_t>(w2) * bins_[1] + w1) * bins_[0] + w0;
        const double q0 = p[0] - s0, q1 = p[1] - s1, q2 = p[2] - s2;
        for (std::uint32_t k = binStart_[bin]; k < binStart_[bin + 1]; ++k) {
          const auto& s = binned_[k];
          const double d0 = q0 - s[0], d1 = q1 - s[1], d2 = q2 - s[2];
          // the orthogonalisation matrix is upper triangular
          const double x = M[0][0] * d0 + M[0][1] * d1 + M[0][2] * d2;
          const double y = M[1][1] * d1 + M[1][2] * d2;
          const double z = M[2][2] * d2;
          visit(x, y, z, s[3]);
        }
      }
    }
  }
}

double SphereLattice::Clearance(const Vec3d& p, double hint) const {
  if (spheres_.empty()) return Infinity;
  // Every sphere whose surface is nearer than `reach - largest radius` has its
  // centre within reach, so a minimum below that is the answer.
  double reach = (hint >= 0 ? hint : BinWidth) + largestRadius_ + 1e-6;
  for (;;) {
    double best = Infinity;
    VisitWithin(p, reach, [&](double x, double y, double z, double r) {
      const double d2 = x * x + y * y + z * z;
      const double bound = best + r;
      if (d2 < bound * bound) best = std::min(best, std::sqrt(d2) - r);
    });
    if (best <= reach - largestRadius_) return best;
    reach = std::isfinite(best) ? best + largestRadius_ + 1e-6 : 2 * reach;
  }
}

bool SphereLattice::Covered(const Vec3d& p, double margin) const {
  bool inside = false;
  VisitWithin(p, largestRadius_, [&](double x, double y, double z, double r) {
    const double d2 = x * x + y * y + z * z;
    const double limit = r - margin;
    inside = inside || (limit > 0 && d2 < limit * limit);
  });
  return inside;
}

std::vector<std::array<double, 4>> SphereLattice::Neighbours(const Vec3d& p, double reach) const {
  std::vector<std::array<double, 4>> out;
  VisitWithin(p, reach, [&](double x, double y, double z, double r) {
    const double d2 = x * x + y * y + z * z;
    if (d2 <= reach * reach && d2 > 1e-18) out.push_back({-x, -y, -z, r});
  });
  return out;
}

Vec3d ClearanceGrid::Fraction(std::size_t index) const {
  const std::size_t x = index % n[0];
  const std::size_t y = (index / n[0]) % n[1];
  const std::size_t z = index / (static_cast<std::size_t>(n[0]) * n[1]);
  return {static_cast<double>(x) / n[0], static_cast<double>(y) / n[1],
          static_cast<double>(z) / n[2]};
}

int ClearanceGridPoints(double edge, double spacing) {
  const double q = std::round(edge / spacing);
  return q < 1 ? 1 : static_cast<int>(std::min(q, 1e6));
}

ClearanceGrid CalcClearanceGrid(const SphereLattice& lattice, const int n[3], int threads,
                                const CalcProgress* progress) {
  ClearanceGrid grid;
  for (int e = 0; e < 3; ++e) grid.n[e] = n[e];
  grid.clearance.assign(static_cast<std::size_t>(n[0]) * n[1] * n[2], 0.0f);
  const Mat3d& M = lattice.Orthogonalisation();
  // the longest step between neighbours along x, bounding the change of the clearance
  const double step = std::hypot(M[0][0], M[1][0], M[2][0]) / n[0];
  RunChunks(
      static_cast<std::size_t>(n[2]), threads,
      [&](std::size_t z) {
        if (progress && progress->Cancelled()) return;
        for (int y = 0; y < n[1]; ++y) {
          double previous = -1;
          for (int x = 0; x < n[0]; ++x) {
            const Vec3d f{static_cast<double>(x) / n[0], static_cast<double>(y) / n[1],
                          static_cast<double>(z) / n[2]};
            const double hint = previous >= 0 ? previous + step : -1;
            previous = lattice.Clearance(f, hint);
            grid.clearance[grid.Index(x, y, static_cast<int>(z))] = static_cast<float>(previous);
          }
        }
      },
      [&](std::size_t finished) {
        if (progress) progress->Report(static_cast<double>(finished) / n[2]);
      });
  if (progress && progress->Cancelled()) return {};
  return grid;
}

}  // namespace zelka

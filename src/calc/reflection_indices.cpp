#include "calc/reflection_indices.h"
#include "calc/cell_metric.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zelka {

namespace {

Vec3i Rotated(const Vec3i& h, const Mat3d& R) {
  // The row vector h R: the index whose phase follows the operation.
  Vec3i out;
  for (int e = 0; e < 3; ++e)
    out[e] = static_cast<int>(std::lround(h[0] * R[0][e] + h[1] * R[1][e] + h[2] * R[2][e]));
  return out;
}

/// |h*|^2 = 1 / d^2.
double InverseDSquared(const Mat3d& g, const Vec3i& h) {
  double s = 0;
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) s += h[r] * g[r][k] * h[k];
  return s;
}

bool Greater(const Vec3i& a, const Vec3i& b) {
  if (a[0] != b[0]) return a[0] > b[0];
  if (a[1] != b[1]) return a[1] > b[1];
  return a[2] > b[2];
}

}  // namespace

Result<std::vector<Vec3i>> UniqueReflections(const AtomStructure& structure, double dMin,
                                             std::size_t maxCount) {
  if (!(dMin > 0) || !std::isfinite(dMin))
    return Failure{"the resolution must be a positive number of Angstrom"};
  const double volume = CellVolumeOf(structure.cell);
  if (!(volume > 0)) return Failure{"the cell has no volume"};
  // Reciprocal lattice points in the sphere of radius 1/dMin, before symmetry.
  const double estimate = 4.18879 * volume / (dMin * dMin * dMin);
  if (estimate / 2 > static_cast<double>(maxCount))
    return Failure{"a resolution of " + std::to_string(dMin) + " A gives about " +
                   std::to_string(static_cast<long long>(estimate / 2)) +
                   " reflections; choose a lower resolution"};
  const Mat3d g = ReciprocalMetric(structure.cell);
  const double limit = 1 / (dMin * dMin);
  int H[3];
  for (int e = 0; e < 3; ++e) H[e] = static_cast<int>(std::floor(structure.cell[e] / dMin));
  std::vector<Vec3i> out;
  for (int h = 0; h <= H[0]; ++h) {
    for (int k = -H[1]; k <= H[1]; ++k) {
      for (int l = -H[2]; l <= H[2]; ++l) {
        const Vec3i v{h, k, l};
        if (h == 0 && (k < 0 || (k == 0 && l <= 0))) continue;  // one of each Friedel pair
        if (InverseDSquared(g, v) > limit) continue;
        bool keep = true;
        for (const SymmetryOperation& op : structure.operations) {
          const Vec3i e = Rotated(v, op.rotation);
          const Vec3i minus{-e[0], -e[1], -e[2]};
          if (Greater(e, v) || Greater(minus, v)) {
            keep = false;  // an equivalent stands first
            break;
          }
          if (e == v) {
            const double shift = v[0] * op.translation[0] + v[1] * op.translation[1] +
                                 v[2] * op.translation[2];
            if (std::fabs(shift - std::round(shift)) > 1e-6) {
              keep = false;  // systematically absent
              break;
            }
          }
        }
        if (keep) out.push_back(v);
      }
    }
  }
  return out;
}

double HighestResolution(const std::array<double, 6>& cell, const std::vector<Vec3i>& hkl) {
  const Mat3d g = ReciprocalMetric(cell);
  double most = 0;
  for (const Vec3i& h : hkl) most = std::max(most, InverseDSquared(g, h));
  return most > 0 ? 1 / std::sqrt(most) : 0;
}

}  // namespace zelka

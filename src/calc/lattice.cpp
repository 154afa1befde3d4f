/*
 * Converts between a cell's fractional and Cartesian coordinates through one matrix and its
 * inverse, and finds the symmetry copy of a point nearest to another. NearestCopy runs
 * NearestTranslate for each operation; that applies the operation, rounds the shift toward the
 * reference and tries the 27 shifts around it. HasCopyWithin tests only the rounded shift when the
 * radius is small, and otherwise falls back to NearestCopy. CopyTriplet writes an operation with
 * its shift as text, with translations in twelfths.
 */
#include "calc/lattice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "calc/cell_metric.h"

namespace zelka {

namespace {

Vec3d Times(const Mat3d& m, const Vec3d& v) {
  Vec3d r;
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}

double Norm(const Vec3d& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// "+3/2", "-1/4", "" for zero; t is a multiple of 1/12 up to rounding.
std::string FractionText(double t) {
  // Counts whole twelfths and reduces by their gcd with 12: t = 1.5 gives 18, gcd 6, "+3/2"; t =
  // -0.25 gives -3, gcd 3, "-1/4"; t = 1 gives 12, gcd 12, "+1" with no denominator.
  long twelfths = std::lround(t * 12);
  if (twelfths == 0) return "";
  const char sign = twelfths < 0 ? '-' : '+';
  twelfths = std::labs(twelfths);
  const long g = std::gcd(twelfths, 12L);
  std::string text(1, sign);
  text += std::to_string(twelfths / g);
  if (12 / g != 1) text += "/" + std::to_string(12 / g);
  return text;
}

}  // namespace

Lattice::Lattice(const std::array<float, 6>& cell) {
  toCartesian_ = OrthogonalisationMatrix({cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]});
  toFractional_ = Inverse(toCartesian_);
}

Vec3d Lattice::Cartesian(const Vec3d& fraction) const { return Times(toCartesian_, fraction); }

Vec3d Lattice::Fractional(const Vec3d& cartesian) const { return Times(toFractional_, cartesian); }

Vec3d Lattice::Reciprocal(const Vec3d& hkl) const {
  Vec3d r{0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    // Sums hkl[i] times row i of toFractional_, and those rows are a*, b*, c*.
    for (int j = 0; j < 3; ++j) r[j] += hkl[i] * toFractional_[i][j];
  }
  return r;
}

double Lattice::Distance(const Vec3d& p, const Vec3d& q) const {
  return Norm(Cartesian({p[0] - q[0], p[1] - q[1], p[2] - q[2]}));
}

double Lattice::SmallestEdgeSpacing() const {
  double longest = 0;
  // The spacing of (100) is 1/|a*|, and likewise for the others, so the longest reciprocal row
  // gives the smallest spacing.
  for (int i = 0; i < 3; ++i) longest = std::max(longest, Norm(toFractional_[i]));
  return 1 / longest;
}

bool HasCopyWithin(const Lattice& lattice, const std::vector<SymOp>& ops, const Vec3d& point,
                   const Vec3d& reference, double radius) {
  // Written as a negated comparison so that a NaN radius also takes the full search.
  if (!(radius < 0.5 * lattice.SmallestEdgeSpacing())) {
    return NearestCopy(lattice, ops, point, reference).distance < radius;
  }
  // A displacement shorter than half every plane spacing has fractional
  // parts below 1/2: the rounded shift is the only candidate.
  for (const SymOp& op : ops) {
    Vec3d d;
    for (int i = 0; i < 3; ++i) {
      double y = op.translation[i];
      for (int j = 0; j < 3; ++j) y += op.rotation[i][j] * point[j];
      d[i] = reference[i] - y;
      // Brings each component into [-1/2, 1/2], the shortest whole-cell image along each axis.
      d[i] -= std::round(d[i]);
    }
    if (Norm(lattice.Cartesian(d)) < radius) return true;
  }
  return false;
}

SymmetryCopy NearestTranslate(const Lattice& lattice, const SymOp& op, int opIndex,
                              const Vec3d& point, const Vec3d& reference) {
  Vec3d y;
  for (int i = 0; i < 3; ++i) {
    y[i] = op.translation[i];
    for (int j = 0; j < 3; ++j) y[i] += op.rotation[i][j] * point[j];
  }
  Vec3i base;
  for (int i = 0; i < 3; ++i) base[i] = static_cast<int>(std::lround(reference[i] - y[i]));
  SymmetryCopy best;
  best.op = opIndex;
  // A negative distance marks that no shift has been tried yet, so the first of the 27 is always
  // taken.
  best.distance = -1;
  // In an oblique cell the rounded shift need not be the nearest: try its neighbours.
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dz = -1; dz <= 1; ++dz) {
        const Vec3i shift{base[0] + dx, base[1] + dy, base[2] + dz};
        const Vec3d p{y[0] + shift[0], y[1] + shift[1], y[2] + shift[2]};
        const double d = lattice.Distance(p, reference);
        if (best.distance < 0 || d < best.distance) {
          best.shift = shift;
          best.position = p;
          best.distance = d;
        }
      }
    }
  }
  return best;
}

SymmetryCopy NearestCopy(const Lattice& lattice, const std::vector<SymOp>& ops,
                         const Vec3d& point, const Vec3d& reference) {
  SymmetryCopy best;
  best.distance = -1;
  for (std::size_t s = 0; s < ops.size(); ++s) {
    const SymmetryCopy c = NearestTranslate(lattice, ops[s], static_cast<int>(s), point, reference);
    // A copy must be nearer by more than 1e-9 to replace the best, so on ties the lower operation
    // index is kept.
    if (best.distance < 0 || c.distance < best.distance - 1e-9) best = c;
  }
  return best;
}

std::string CopyTriplet(const SymOp& op, const Vec3i& shift) {
  static const char Axis[3] = {'x', 'y', 'z'};
  std::string text;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) text += ',';
    std::string row;
    for (int j = 0; j < 3; ++j) {
      // Rotation entries are rounded to integers. For example, row {-1,0,0} with translation 0 and
      // shift 1 gives "-x" then "+1", so "-x+1".
      const long r = std::lround(op.rotation[i][j]);
      if (r == 0) continue;
      if (r < 0) {
        row += '-';
      } else if (!row.empty()) {
        row += '+';
      }
      if (std::labs(r) != 1) row += std::to_string(std::labs(r));
      row += Axis[j];
    }
    row += FractionText(op.translation[i] + shift[i]);
    // A row with no rotation terms and zero translation becomes "0". A row that starts with its
    // translation ("+1/2") loses the leading '+'.
    if (row.empty()) row = "0";
    if (row[0] == '+') row.erase(0, 1);
    text += row;
  }
  return text;
}

}  // namespace zelka

/*
 * Builds plane descriptions. PlaneThroughSites picks nearby symmetry copies of three sites and
 * returns the plane through them. PlaneFromIndices returns the plane normal to the reciprocal
 * vector of hkl, through a given point. DistanceFromPlane gives a point's signed Cartesian
 * distance from either kind. Positions stay fractional; the lattice converts to Cartesian only for
 * normals, in-plane axes and distances.
 */
#include "calc/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zelka {

namespace {

Vec3d Minus(const Vec3d& u, const Vec3d& v) { return {u[0] - v[0], u[1] - v[1], u[2] - v[2]}; }
double Dot(const Vec3d& u, const Vec3d& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
Vec3d Cross(const Vec3d& u, const Vec3d& v) {
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}
double Norm(const Vec3d& v) { return std::sqrt(Dot(v, v)); }
Vec3d Scaled(const Vec3d& v, double s) { return {v[0] * s, v[1] * s, v[2] * s}; }

// u without its component along the unit vector n, normalised; zero length
// when u lies along n.
Vec3d PerpendicularUnit(const Vec3d& u, const Vec3d& n) {
  const Vec3d p = Minus(u, Scaled(n, Dot(u, n)));
  const double len = Norm(p);
  // The test is relative: the remainder must exceed a millionth of u's length. The 1e-300 keeps a
  // zero u from passing.
  return len > 1e-6 * (Norm(u) + 1e-300) ? Scaled(p, 1 / len) : Vec3d{0, 0, 0};
}

}  // namespace

Result<PlaneChoice> PlaneThroughSites(const Lattice& lattice, const std::vector<SymOp>& ops,
                                      const std::array<Vec3d, 3>& sites) {
  if (ops.empty()) return Failure{"no symmetry operations"};
  const Vec3d a = sites[0];
  // b is the copy of the second site nearest to the first.
  const Vec3d b = NearestCopy(lattice, ops, sites[1], a).position;
  // The third copy closest to the pair: try each operation's nearest copy to
  // their midpoint and keep the smallest sum of distances.
  const Vec3d mid = Scaled({a[0] + b[0], a[1] + b[1], a[2] + b[2]}, 0.5);
  Vec3d c{};
  double best = -1;
  for (std::size_t s = 0; s < ops.size(); ++s) {
    const SymmetryCopy copy = NearestTranslate(lattice, ops[s], static_cast<int>(s), sites[2], mid);
    const double sum = lattice.Distance(copy.position, a) + lattice.Distance(copy.position, b);
    // The 1e-9 tolerance keeps the earlier operation when two sums tie.
    if (best < 0 || sum < best - 1e-9) {
      best = sum;
      c = copy.position;
    }
  }
  const Vec3d ab = lattice.Cartesian(Minus(b, a));
  const Vec3d ac = lattice.Cartesian(Minus(c, a));
  // Lengths here are Cartesian, in Angstrom.
  if (Norm(ab) < 0.01 || Norm(ac) < 0.01 || lattice.Distance(b, c) < 0.01) {
    return Failure{"two of the three atoms coincide"};
  }
  const Vec3d n = Cross(ab, ac);
  const double sine = Norm(n) / (Norm(ab) * Norm(ac));
  // The sine of the angle at a; 0.02 corresponds to about 1.15 degrees.
  if (sine < 0.02) {
    char text[120];
    std::snprintf(text, sizeof text,
                  "the three atoms lie on a line (angle %.1f degrees at the first); no plane",
                  std::asin(std::min(1.0, sine)) * 180 / 3.14159265358979323846);
    return Failure{text};
  }
  PlaneChoice plane;
  plane.normal = Scaled(n, 1 / Norm(n));
  plane.inPlaneX = Scaled(ab, 1 / Norm(ab));
  Vec3d centre;
  for (int i = 0; i < 3; ++i) centre[i] = (a[i] + b[i] + c[i]) / 3;
  // Shift the whole triple so that the centre lies in the cell.
  Vec3d shift;
  // For example a centre of (1.2, -0.3, 0.5) gets the shift (-1, 1, 0) and becomes (0.2, 0.7,
  // 0.5). A whole-cell shift leaves the plane's geometry unchanged.
  for (int i = 0; i < 3; ++i) shift[i] = -std::floor(centre[i]);
  for (int i = 0; i < 3; ++i) plane.centre[i] = centre[i] + shift[i];
  for (const Vec3d& p : {a, b, c}) {
    plane.atoms.push_back({p[0] + shift[0], p[1] + shift[1], p[2] + shift[2]});
  }
  return plane;
}

Result<PlaneChoice> PlaneFromIndices(const Lattice& lattice, const Vec3d& hkl,
                                     const Vec3d& through, const Vec3d& preferredX) {
  const double largest = std::max({std::fabs(hkl[0]), std::fabs(hkl[1]), std::fabs(hkl[2])});
  if (largest == 0) return Failure{"the indices 0 0 0 give no plane"};
  // Written as a negation so that NaN indices are also rejected.
  if (!(largest <= MaxPlaneIndex)) {
    char text[160];
    std::snprintf(text, sizeof text, "the indices %g %g %g lie beyond %g; no plane", hkl[0], hkl[1],
                  hkl[2], MaxPlaneIndex);
    return Failure{text};
  }
  // Scaled to a largest index of 1: the direction is the same, and tiny
  // indices keep their precision.
  const Vec3d r = lattice.Reciprocal(Scaled(hkl, 1 / largest));
  const double len = Norm(r);
  if (!(len > 0) || !std::isfinite(len)) return Failure{"the indices 0 0 0 give no plane"};
  PlaneChoice plane;
  plane.normal = Scaled(r, 1 / len);
  plane.inPlaneX = PerpendicularUnit(preferredX, plane.normal);
  // When the preferred direction lies along the normal, the cell edges a, b and c are tried in
  // turn. For a nonsingular lattice, at least one edge is not along the normal.
  for (int edge = 0; Norm(plane.inPlaneX) == 0 && edge < 3; ++edge) {
    Vec3d e{0, 0, 0};
    e[edge] = 1;
    plane.inPlaneX = PerpendicularUnit(lattice.Cartesian(e), plane.normal);
  }
  for (int i = 0; i < 3; ++i) plane.centre[i] = through[i] - std::floor(through[i]);
  return plane;
}

double DistanceFromPlane(const Lattice& lattice, const PlaneChoice& plane, const Vec3d& point) {
  // Positive on the side the normal points to.
  return Dot(lattice.Cartesian(Minus(point, plane.centre)), plane.normal);
}

}  // namespace zelka

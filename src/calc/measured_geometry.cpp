/*
 * Measures distances and angles between named points. Each point that is not the reference is
 * moved to its copy nearest the reference through NearestCopy. The results are formatted as text,
 * with a symmetry code for each copy that lies elsewhere than its listed position.
 */
#include "calc/measured_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zelka {

namespace {

MeasuredCopy CopyNear(const Lattice& lattice, const std::vector<SymOp>& ops,
                      const Vec3d& point, const Vec3d& reference) {
  const SymmetryCopy copy = NearestCopy(lattice, ops, point, reference);
  MeasuredCopy result;
  result.position = copy.position;
  bool same = true;
  // A copy within 1e-6 of the listed point in every fractional coordinate counts as the point
  // itself and gets no code, even when its operation is not the identity.
  for (int i = 0; i < 3; ++i) same = same && std::fabs(copy.position[i] - point[i]) < 1e-6;
  if (!same) result.symmetry = CopyTriplet(ops[static_cast<std::size_t>(copy.op)], copy.shift);
  return result;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Codes(const std::vector<std::pair<std::string, const MeasuredCopy*>>& copies) {
  std::string text;
  for (const auto& [name, copy] : copies) {
    if (copy->symmetry.empty()) continue;
    // The first code opens " (" and later ones are joined by "; ", giving " (O3: -x+1,-y,-z)";
    // with no codes the result is empty.
    text += text.empty() ? " (" : "; ";
    text += name + ": " + copy->symmetry;
  }
  return text.empty() ? text : text + ")";
}

}  // namespace

DistanceResult MeasureDistance(const Lattice& lattice, const std::vector<SymOp>& ops,
                               const MeasuredPoint& from, const MeasuredPoint& to) {
  DistanceResult result;
  result.to = CopyNear(lattice, ops, to.position, from.position);
  // Measured from `from` exactly as listed; only `to` is moved.
  result.distance = lattice.Distance(result.to.position, from.position);
  return result;
}

AngleResult MeasureAngle(const Lattice& lattice, const std::vector<SymOp>& ops,
                         const MeasuredPoint& first, const MeasuredPoint& vertex,
                         const MeasuredPoint& last) {
  AngleResult result;
  result.first = CopyNear(lattice, ops, first.position, vertex.position);
  result.last = CopyNear(lattice, ops, last.position, vertex.position);
  Vec3d u, v;
  for (int i = 0; i < 3; ++i) {
    u[i] = result.first.position[i] - vertex.position[i];
    v[i] = result.last.position[i] - vertex.position[i];
  }
  const Vec3d cu = lattice.Cartesian(u), cv = lattice.Cartesian(v);
  result.firstDistance = std::sqrt(cu[0] * cu[0] + cu[1] * cu[1] + cu[2] * cu[2]);
  result.lastDistance = std::sqrt(cv[0] * cv[0] + cv[1] * cv[1] + cv[2] * cv[2]);
  const double norms = result.firstDistance * result.lastDistance;
  // When an outer point coincides with the vertex, the cosine is undefined and the angle stays 0.
  if (norms > 1e-12) {
    const double c = (cu[0] * cv[0] + cu[1] * cv[1] + cu[2] * cv[2]) / norms;
    // Rounding can push the cosine just past ±1, where acos would give NaN.
    result.angle = std::acos(std::clamp(c, -1.0, 1.0)) * 180 / 3.14159265358979323846;
  }
  return result;
}

std::string DistanceText(const MeasuredPoint& from, const MeasuredPoint& to,
                         const DistanceResult& result) {
  return from.name + "-" + to.name + " " + Fixed(result.distance, 3) + " A" +
         Codes({{to.name, &result.to}});
}

std::string AngleText(const MeasuredPoint& first, const MeasuredPoint& vertex,
                      const MeasuredPoint& last, const AngleResult& result) {
  return first.name + "-" + vertex.name + "-" + last.name + " " + Fixed(result.angle, 2) +
         " deg" + Codes({{first.name, &result.first}, {last.name, &result.last}});
}

}  // namespace zelka

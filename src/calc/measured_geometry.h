/// @file
/// @brief Distances and angles between atoms or peaks, each taken at the
/// symmetry copy nearest to the point measured from.
#pragma once

#include <string>
#include <vector>

#include "calc/lattice.h"

namespace zelka {

/// A point picked for measuring: an atom or peak by its name and the
/// fractional coordinates it is listed at.
struct MeasuredPoint {
  std::string name;
  Vec3d position{};
};

/// A point as measured: the copy used and, when it is not the listed point
/// itself, its symmetry code ("-x+1,-y,-z").
struct MeasuredCopy {
  Vec3d position{};
  std::string symmetry;  ///< empty for the point as listed
};

struct DistanceResult {
  MeasuredCopy to;       ///< the copy of the second point nearest to the first
  double distance = 0;   ///< Angstrom
};

struct AngleResult {
  MeasuredCopy first, last;  ///< copies of the outer points nearest to the vertex
  double angle = 0;          ///< degrees at the vertex
  double firstDistance = 0, lastDistance = 0;  ///< Angstrom from the vertex
};

/// The distance from `from` (as listed) to the copy of `to` nearest to it.
/// ops must not be empty.
DistanceResult MeasureDistance(const Lattice& lattice, const std::vector<SymOp>& ops,
                               const MeasuredPoint& from, const MeasuredPoint& to);

/// The angle first-vertex-last at `vertex` (as listed), with the outer points
/// at their copies nearest to it; 0 degrees when one coincides with the vertex.
AngleResult MeasureAngle(const Lattice& lattice, const std::vector<SymOp>& ops,
                         const MeasuredPoint& first, const MeasuredPoint& vertex,
                         const MeasuredPoint& last);

/// "C9-C11 1.392 A" or "C9-O3 2.345 A (O3: -x+1,-y,-z)".
std::string DistanceText(const MeasuredPoint& from, const MeasuredPoint& to,
                         const DistanceResult& result);
/// "C9-C10-C11 120.3 deg", with the symmetry codes of copies as above.
std::string AngleText(const MeasuredPoint& first, const MeasuredPoint& vertex,
                      const MeasuredPoint& last, const AngleResult& result);

}  // namespace zelka

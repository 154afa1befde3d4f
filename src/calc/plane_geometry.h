/// @file
/// @brief Section planes chosen by the user: through three atoms (with the
/// nearest symmetry copies), by Miller indices through a point, and the
/// distance of a point from such a plane.
#pragma once

#include <array>
#include <vector>

#include "calc/lattice.h"
#include "model/result.h"
#include "model/vec.h"

namespace zelka {

struct PlaneChoice {
  Vec3d normal{0, 0, 1};   ///< Cartesian unit normal (the frame's view axis)
  Vec3d inPlaneX{1, 0, 0}; ///< Cartesian unit vector in the plane (the frame's x axis)
  Vec3d centre{0.5, 0.5, 0.5};  ///< fractional point the plane passes through, in [0, 1)
  /// The atom copies the plane was laid through, shifted with the centre into
  /// the cell; empty for a plane by indices.
  std::vector<Vec3d> atoms;
};

/// The plane through three atom sites: the second is replaced by its symmetry
/// copy nearest to the first, the third by the copy nearest to both (smallest
/// sum of distances). Fails when the three copies lie on a line (the reason
/// names the angle) or two coincide. The centre is their centroid; inPlaneX
/// points from the first to the second.
Result<PlaneChoice> PlaneThroughSites(const Lattice& lattice, const std::vector<SymOp>& ops,
                                      const std::array<Vec3d, 3>& sites);

/// Largest Miller index (in size) a plane may be asked for by.
inline constexpr double MaxPlaneIndex = 1000;

/// The plane (h k l) through `through` (fractions): normal along
/// h a* + k b* + l c*; inPlaneX is `preferredX` made perpendicular to the
/// normal, or a cell edge when preferredX lies along it. Fails for 0 0 0 and
/// for an index beyond MaxPlaneIndex.
Result<PlaneChoice> PlaneFromIndices(const Lattice& lattice, const Vec3d& hkl,
                                     const Vec3d& through, const Vec3d& preferredX = {1, 0, 0});

/// Signed distance in Angstrom of the fractional point from the plane.
double DistanceFromPlane(const Lattice& lattice, const PlaneChoice& plane, const Vec3d& point);

}  // namespace zelka

/// @file
/// @brief Lattice: Cartesian and reciprocal vectors of a cell, distances between
/// fractional points, and the symmetry copies of a point nearest to another.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/crystal.h"
#include "model/vec.h"

namespace zelka {

/// Cartesian frame of a cell: a along x, b in the x-y plane (the frame of the
/// cell outline), so directions from here agree with the section frame.
class Lattice {
 public:
  /// cell: a, b, c in Angstrom, alpha, beta, gamma in degrees; the cell must be
  /// usable (IsCellUsable).
  explicit Lattice(const std::array<float, 6>& cell);

  /// Cartesian vector (Angstrom) of a fractional displacement.
  Vec3d Cartesian(const Vec3d& fraction) const;
  /// Fractional displacement of a Cartesian vector.
  Vec3d Fractional(const Vec3d& cartesian) const;
  /// Cartesian vector h a* + k b* + l c* (1/Angstrom).
  Vec3d Reciprocal(const Vec3d& hkl) const;
  /// Distance in Angstrom between two fractional points as given (no lattice shift).
  double Distance(const Vec3d& p, const Vec3d& q) const;
  /// The smallest spacing of the lattice planes (100), (010), (001).
  double SmallestEdgeSpacing() const;

 private:
  Mat3d toCartesian_;    ///< columns a, b, c
  Mat3d toFractional_;   ///< its inverse; its rows are a*, b*, c*
};

/// A symmetry copy R p + t + shift of a point.
struct SymmetryCopy {
  int op = 0;              ///< index into the operations
  Vec3i shift{0, 0, 0};    ///< whole-cell translation added after the operation
  Vec3d position{0, 0, 0}; ///< the copy's fractional coordinates
  double distance = 0;     ///< Angstrom from the reference point
};

/// The copy of `point` under ops and whole-cell shifts nearest to `reference`.
/// ops must not be empty.
SymmetryCopy NearestCopy(const Lattice& lattice, const std::vector<SymOp>& ops,
                         const Vec3d& point, const Vec3d& reference);

/// The copy under the operation only (shift included) nearest to reference.
SymmetryCopy NearestTranslate(const Lattice& lattice, const SymOp& op, int opIndex,
                              const Vec3d& point, const Vec3d& reference);

/// Whether some copy of `point` (ops, whole-cell shifts) lies closer than
/// `radius` to `reference`. Below half the smallest plane spacing the
/// rounded shift alone can be that copy, which makes this much cheaper than
/// NearestCopy.
bool HasCopyWithin(const Lattice& lattice, const std::vector<SymOp>& ops, const Vec3d& point,
                   const Vec3d& reference, double radius);

/// The operation with its shift as a triplet ("-x+1,-y,-z"); "x,y,z" for the identity.
std::string CopyTriplet(const SymOp& op, const Vec3i& shift);

}  // namespace zelka

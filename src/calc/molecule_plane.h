/// @file
/// @brief The plane through the molecule: the first section shown after a
/// structure is opened.
#pragma once

#include <vector>

#include "calc/covalent_bonds.h"
#include "calc/plane_geometry.h"
#include "model/result.h"

namespace zelka {

/// Atoms within this distance (Angstrom) of a plane count as lying in it.
inline constexpr double InPlaneDistance = 0.25;

/// The plane holding most atoms of the largest connected fragment (hydrogen
/// atoms left out): tried are the least-squares plane of the whole fragment
/// and that of each of its rings of 3 to 7 atoms; the one with most atoms
/// within InPlaneDistance wins (a tie goes to the smaller r.m.s. deviation of
/// those atoms). The plane is centred on the atoms lying in it, with inPlaneX
/// along their longest extent; `atoms` holds the fragment's copies shifted
/// with the centre. Fails without three atoms off a line in one fragment.
Result<PlaneChoice> MoleculePlane(const Lattice& lattice, const std::vector<SymOp>& ops,
                                  const AtomList& atoms);

/// Least-squares plane through Cartesian points: the unit normal and
/// centroid, with `longest` the in-plane unit direction of largest spread.
/// False for fewer than three points or points on a line.
struct FittedPlane {
  Vec3d normal{0, 0, 1};
  Vec3d centroid{0, 0, 0};
  Vec3d longest{1, 0, 0};
};
bool FitPlane(const std::vector<Vec3d>& points, FittedPlane& plane);

}  // namespace zelka

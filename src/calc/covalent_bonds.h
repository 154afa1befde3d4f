/// @file
/// @brief Covalent bonds between atom sites: radii by element, the bond test,
/// and the connected fragments (molecules) of a structure with their symmetry
/// copies put together.
#pragma once

#include <vector>

#include "calc/lattice.h"
#include "model/atom_list.h"

namespace zelka {

/// Added to the sum of the covalent radii of two atoms in the bond test.
inline constexpr double BondTolerance = 0.4;
/// Shorter distances are not bonds (the same atom, or disordered alternatives).
inline constexpr double ShortestBond = 0.4;

/// Covalent radius in Angstrom of the site's element (Cordero et al. 2008);
/// 0 when the type symbol and label name no element.
double CovalentRadius(const AtomSite& site);

/// Whether atoms of covalent radii r1 and r2 (both above 0) at `distance`
/// are bonded: ShortestBond <= distance <= r1 + r2 + tolerance.
bool IsBondLength(double r1, double r2, double distance, double tolerance = BondTolerance);

/// Whether the site is a hydrogen (or deuterium) atom.
bool IsHydrogen(const AtomSite& site);

/// One atom of a fragment at the symmetry copy that joins it to the others.
struct FragmentAtom {
  int index = 0;          ///< into the atom list
  Vec3d position{};       ///< fractional coordinates of the copy
};

/// The connected fragments of the structure: starting from each atom not yet
/// placed, atoms are added at their symmetry copy nearest to an atom already
/// in the fragment when that copy is bonded to it. Every site belongs to one
/// fragment, at one copy. Largest fragment (most atoms) first.
std::vector<std::vector<FragmentAtom>> ConnectedFragments(const Lattice& lattice,
                                                          const std::vector<SymOp>& ops,
                                                          const AtomList& atoms);

}  // namespace zelka

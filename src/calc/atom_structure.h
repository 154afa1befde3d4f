/// @file
/// @brief The atoms of a structure as the calculations from atoms need them:
/// cell, every symmetry operation and the sites with their elements.
#pragma once

#include <array>
#include <complex>
#include <map>
#include <string>
#include <vector>

#include "model/atom_list.h"
#include "model/crystal.h"
#include "model/result.h"
#include "model/vec.h"

namespace zelka {

/// x' = rotation x + translation on fractional coordinates.
struct SymmetryOperation {
  Mat3d rotation;
  Vec3d translation;
};

/// One atom site with its element resolved.
struct StructureSite {
  std::string label;
  std::string element;  ///< canonical symbol, "Si"
  Vec3d position{};     ///< fractional
  double occupancy = 1;
  double uIso = 0;
  bool anisotropic = false;
  std::array<double, 6> uAniso{};  ///< U11, U22, U33, U12, U13, U23 (CIF axes), A^2
};

struct AtomStructure {
  std::array<double, 6> cell{};  ///< a, b, c (A); alpha, beta, gamma (degrees)
  /// Every operation of the group, centring included; the identity first.
  std::vector<SymmetryOperation> operations;
  std::vector<StructureSite> sites;
  /// f' + i f'' by element; an element not listed scatters with f0 alone.
  std::map<std::string, std::complex<double>> dispersion;
};

/// The structure from the crystal's cell and operations and the atom sites.
/// Fails, naming the site, when a site's element cannot be told from its type
/// symbol or label, a number is not finite, or the cell has no volume.
Result<AtomStructure> MakeAtomStructure(const Crystal& crystal, const std::vector<AtomSite>& atoms);

/// How many operations map the position onto itself (or a lattice translate
/// of it), within 0.01 A; at least 1.
int SiteSymmetryOrder(const AtomStructure& structure, const Vec3d& position);

}  // namespace zelka

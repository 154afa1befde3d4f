/// @file
/// @brief Every atom of the cell as a hard sphere: position, radius and element.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "calc/atom_structure.h"
#include "model/atomic_radii.h"
#include "model/result.h"

namespace zelka {

/// Where the atoms' radii come from: a built-in table, or a list read from a
/// radii file (element, radius in A) that replaces it when not empty.
struct SphereRadii {
  RadiusTable table = RadiusTable::UffHalfSigma;
  std::vector<std::pair<std::string, double>> listed;
  std::string listName;  ///< the file the list came from, for messages

  /// The radius of an element (canonical symbol), or nothing.
  std::optional<double> Of(const std::string& element) const;
  /// "uff", "bondi" or the list's file name.
  std::string Name() const;
};

struct CellSphere {
  Vec3d fraction{};  ///< in [0, 1)
  double radius = 0;  ///< A
  std::string element;
};

/// The atoms of the structure with every operation applied, each position of
/// the cell once (images closer than 0.01 A count as one), with its radius.
/// Fails, naming the atom, when an element has no radius.
Result<std::vector<CellSphere>> ExpandCellSpheres(const AtomStructure& structure,
                                                  const SphereRadii& radii);

}  // namespace zelka

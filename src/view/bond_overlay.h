/// @file
/// @brief Bonds between the atoms drawn near the section plane.
#pragma once

#include <vector>

#include "model/atom_list.h"
#include "model/map_model.h"

namespace zelka {

/// A bond between two drawn atom copies, in screen pixels.
struct BondLine {
  int atomA, atomB;  ///< indices into the atom list
  float x1, y1, x2, y2;
  float length;      ///< Angstrom
};

/// The bonds between the atom copies that AtomOverlay draws (symmetry copies
/// included): two copies are bonded when their distance is within the sum of
/// their covalent radii plus BondTolerance. The ends carry AtomOverlay's shift
/// onto the density blocks. Uses the frame of the last UpdateFrame.
std::vector<BondLine> BondOverlay(const MapModel& model, const AtomList& atoms);

}  // namespace zelka

/// @file
/// @brief Atoms near the section plane: their circles and labels, and the pick
/// of the atom at the anchor point.
#pragma once

#include <string>
#include <vector>

#include "model/atom_list.h"
#include "model/map_model.h"

namespace zelka {

/// Pen and font colour of atoms and labels: RGB(255, 128, 255).
inline constexpr RgbColor AtomColor = 0xFF80FF;

/// One drawn copy of an atom: its label with the top-left corner at
/// (textX, textY) and the circle in the box from (left, top) to (right, bottom).
struct AtomMark {
  int atomIndex;
  std::string label;
  int textX, textY;
  int left, top, right, bottom;
};

/// Height in pixels of the bold "Arial" label font: half an Angstrom on the
/// screen, RoundHalfAway(0.5 / angstromPerPixel).
int AtomFontHeight(const MapModel& model);

/// Drawing mode: the atoms near the plane, for every symmetry operation, atom
/// (list order) and the 27 copies around the home cell. A copy at d pixels
/// from the plane is drawn when 0.25 A^2 + (sectionDepth / 2)^2 - d^2 is
/// positive, with that as its squared radius capped at half an Angstrom;
/// circle and label are shifted pixelBlock - 1 pixels right and down, onto the
/// blocks of the density image. Uses the frame of the last UpdateFrame.
std::vector<AtomMark> AtomOverlay(const MapModel& model, const AtomList& atoms);

/// One drawn copy of an atom: its frame point (screen x, y and frame z) and
/// where its circle's centre is drawn (shifted onto the density blocks).
struct AtomCopy {
  int atomIndex;
  Vec3f screen;
  float x, y;
  float radius;  ///< of the circle drawn, in pixels
};

/// The copies AtomOverlay draws, one per point: copies of one atom that fall
/// together (an atom on a special position) are listed once.
std::vector<AtomCopy> DrawnAtomCopies(const MapModel& model, const AtomList& atoms);

/// Pick mode: the index of the first atom, in the order of the loops (all atoms
/// under the identity, then under the next operation, ...), with a copy within
/// 0.5 Angstrom of the anchor point (anchorX, anchorY, anchorZ); -1 if none.
int PickAtom(const MapModel& model, const AtomList& atoms);

}  // namespace zelka

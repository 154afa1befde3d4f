/// @file
/// @brief The drawn copy of an atom (or of a peak given as a site) that a
/// click on the section means: the nearest one within a few pixels.
#pragma once

#include <optional>

#include "model/atom_list.h"
#include "model/map_model.h"

namespace zelka {

/// A copy found under the pointer: the index of its site in the list and
/// the screen point where its circle is drawn.
struct SnappedCopy {
  int index = -1;
  float x = 0, y = 0;
  float pixels = 0;  ///< from the click to the copy's centre
};

/// Of the copies DrawnAtomCopies draws, the one whose centre is nearest to
/// pixel (px, py), when the click falls inside its circle or within
/// `tolerance` pixels of its centre; nothing otherwise.
std::optional<SnappedCopy> SnapToDrawnCopy(const MapModel& model, const AtomList& sites, float px,
                                           float py, float tolerance);

}  // namespace zelka

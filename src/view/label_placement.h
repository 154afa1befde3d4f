/// @file
/// @brief Places atom labels beside their atoms, keeping them off each other,
/// off the atoms and inside the picture where a free place exists.
#pragma once

#include <vector>

namespace zelka {

/// An atom to be labelled: its circle and the size of its label's text, all
/// in picture pixels.
struct LabelRequest {
  float x, y;           ///< centre of the atom
  float radius;         ///< of the atom's circle
  float width, height;  ///< of the text
};

/// A label's top-left corner, and whether it had to overlap something.
struct PlacedLabel {
  float left, top;
  bool overlaps;
};

/// Greedy placement in request order (put the labels that matter most first):
/// each label tries eight places around its atom, a gap beyond the circle
/// (right, left, upper right, lower right, upper left, lower left, above,
/// below) and takes the first that overlaps no label placed before, no atom
/// and lies inside the picture of width x height; without one, the place with
/// the least overlap.
std::vector<PlacedLabel> PlaceLabels(const std::vector<LabelRequest>& requests, float width,
                                     float height, float gap = 2);

}  // namespace zelka

/// @file
/// @brief What the user asked the section figure to show beyond the plain
/// section: shading, contour lines, legend, bonds, labels, scale bar.
#pragma once

#include "view/contour_levels.h"

namespace zelka {

/// How the atoms of a figure are drawn beyond their circles.
struct AtomLook {
  bool bonds = false;           ///< lines between bonded atoms
  bool screenLabels = false;    ///< labels of a fixed size with a halo, placed beside the atoms
  bool hydrogenLabels = true;   ///< with screenLabels: label hydrogen atoms too
  bool scaleBar = false;        ///< a bar of a round length in Angstrom, bottom left

  bool Any() const { return bonds || screenLabels || scaleBar; }
};

/// What the user asked the figure to show beyond the plain section.
struct FigureOptions {
  bool shading = true;        ///< the colour shading of the density
  ContourSettings contours;   ///< contour lines, when enabled
  bool legend = false;        ///< the colour bar and contour key
  AtomLook atoms;             ///< bonds, fixed-size labels, scale bar

  /// Anything beyond the plain section picture.
  bool Any() const { return contours.enabled || !shading || legend || atoms.Any(); }
};

}  // namespace zelka

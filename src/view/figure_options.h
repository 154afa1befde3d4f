/// @file
/// @brief What the user asked the section figure to show beyond the plain
/// section: shading, contour lines, legend.
#pragma once

#include "view/contour_levels.h"

namespace zelka {

/// What the user asked the figure to show beyond the plain section.
struct FigureOptions {
  bool shading = true;        ///< the colour shading of the density
  ContourSettings contours;   ///< contour lines, when enabled
  bool legend = false;        ///< the colour bar and contour key

  /// Anything beyond the plain section picture.
  bool Any() const { return contours.enabled || !shading || legend; }
};

}  // namespace zelka

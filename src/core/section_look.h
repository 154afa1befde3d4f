/// @file
/// @brief How the section is drawn beyond the nine view options: contours,
/// shading, legend, sampling of the grid map, and keeping the Fourier section.
#pragma once

#include "model/periodic_grid.h"
#include "view/figure_options.h"

namespace zelka {

struct SectionLook {
  FigureOptions figure;
  GridSampling sampling = GridSampling::Nearest;
  /// The Fourier section, once asked for, stays on through moves and
  /// rotations instead of falling back to the grid map at the next repaint.
  bool keepFourier = false;
};

}  // namespace zelka

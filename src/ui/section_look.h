/// @file
/// @brief How the section is drawn beyond the nine view options: contours,
/// shading, legend, sampling of the grid map, and keeping the Fourier section.
#pragma once

#include "canvas/section_figure_builder.h"
#include "model/periodic_grid.h"

namespace zelka {

struct SectionLook {
  zelka::FigureOptions figure;
  zelka::GridSampling sampling = zelka::GridSampling::Nearest;
  /// The Fourier section, once asked for, stays on through moves and
  /// rotations instead of falling back to the grid map at the next repaint.
  bool keepFourier = false;
};

}  // namespace zelka

/// @file
/// @brief The section view as it is first shown after a structure is loaded.
#pragma once

#include "core/window_options.h"
#include "model/map_model.h"
#include "model/periodic_grid.h"

namespace zelka {

/// A pixel of the section picture.
struct PicturePoint {
  int x = 0;
  int y = 0;
};

/// Prepares the view of a freshly loaded lattice: the picture sized to the
/// options' width and height (a side out of range keeps the one in force),
/// the frame fitted to it, Home (the section through the cell centre parallel
/// to a and b), the view options and the sampling applied, Home again, and
/// the options' zoom on that view, the cursor point at the cell centre.
/// Returns the picture centre, where the cursor goes; the frame is up to date.
PicturePoint PrepareSectionView(MapModel& model, const WindowOptions& options,
                                GridSampling sampling);

}  // namespace zelka

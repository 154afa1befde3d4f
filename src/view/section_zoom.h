/// @file
/// @brief Zooming the section: about a pixel (the mouse wheel), onto a box of
/// the picture, and so that the projected cell or a set of atoms fills it.
#pragma once

#include <vector>

#include "model/map_model.h"

namespace zelka {

/// Share of the picture that a fitted cell or molecule leaves free at each side.
inline constexpr float FitMargin = 0.05f;

/// Multiplies the zoom by `factor`, keeping the point of the plane under pixel
/// (px, py) there; the cursor point moves to it. False (nothing changed) when
/// the new zoom is refused (see SetZoom).
bool ZoomAbout(MapModel& model, float factor, int px, int py);

/// Shows the box of the picture from (x0, y0) to (x1, y1) (any corners) over
/// the whole picture, keeping its shape: its centre goes to the picture centre.
/// False for a box narrower or lower than 3 pixels, or a refused zoom.
bool ZoomToBox(MapModel& model, int x0, int y0, int x1, int y1);

/// Zooms and moves within the plane so that the projections of the
/// fractional points onto it fill the picture less FitMargin, centred. The
/// orientation and the plane stay. False for no points or a refused zoom.
bool FitPoints(MapModel& model, const std::vector<Vec3d>& points);

/// FitPoints with the eight corners of the cell.
bool FitCell(MapModel& model);

}  // namespace zelka

/// @file
/// @brief Cartesian geometry of the unit cell (corners, face normals, metric).
#pragma once

#include "model/map_model.h"

/// Writes cellMetric, cellCorners, faceNormals, viewExtent and cellIsValid from
/// model.cell. Returns true for a usable cell. A degenerate cell (a length that
/// is not a positive finite number, or angles that enclose no volume) sets
/// cellIsValid to false and leaves the geometry of a unit cube, so that no
/// later calculation meets a NaN.
bool DeriveCellGeometry(MapModel& model);

/// True when the six constants describe a cell with a positive volume.
bool IsCellUsable(const std::array<float, 6>& cell);

/// Cell volume in cubic Angstrom from cellMetric (the cosines held there).
float CellVolume(const MapModel& model);

/// @file
/// @brief Values of a periodic grid between its points: nearest point,
/// trilinear and tricubic (Catmull-Rom) interpolation.
#pragma once

#include "model/periodic_grid.h"

namespace zelka {

/// The value at the nearest grid point to fractional (fx, fy, fz); halves
/// round away from zero, and any fraction is first wrapped into the cell.
float SampleNearest(const PeriodicGrid& grid, double fx, double fy, double fz);

/// Trilinear interpolation between the eight grid points around the fraction.
float SampleTrilinear(const PeriodicGrid& grid, double fx, double fy, double fz);

/// Tricubic interpolation over the 4 x 4 x 4 points around the fraction with
/// the Catmull-Rom cubic along each axis: it passes through the grid values and
/// has a continuous gradient, at eight times the reads of the trilinear one.
float SampleTricubic(const PeriodicGrid& grid, double fx, double fy, double fz);

/// One of the three by `mode`; 0 for an empty grid.
float SampleGrid(const PeriodicGrid& grid, GridSampling mode, double fx, double fy, double fz);

}  // namespace zelka

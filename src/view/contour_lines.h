/// @file
/// @brief Contour lines of a section's samples by marching squares, joined
/// into polylines.
#pragma once

#include <vector>

namespace zelka {

/// A point in sample units: sample (i, j) of the section lies at (i, j).
struct ContourPoint {
  float x, y;
};

/// One connected line at one level; a closed line returns to its first point
/// (which is not repeated).
struct ContourLine {
  float level = 0;
  bool closed = false;
  std::vector<ContourPoint> points;
};

/// The contour lines of `values` (width x height samples, row by row) at each
/// level. Each square of four neighbouring samples is cut where the level lies
/// between two of its corners (a corner at or above the level counts as above),
/// at the point linearly interpolated along the edge. A square whose diagonal
/// corners lie on opposite sides (a saddle) is resolved by the average of its
/// four corners, so the two segments never cross and neighbouring squares
/// agree. A square with a NaN corner is left out. Segments sharing an edge point
/// are joined, so a line leaves the picture only at its border.
std::vector<ContourLine> TraceContours(const float* values, int width, int height,
                                       const std::vector<float>& levels);

}  // namespace zelka

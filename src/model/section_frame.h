/// @file
/// @brief The derived Cartesian geometry of the cell and the section frame fields.
#pragma once

#include <array>

#include "model/vec.h"

/// Written by DeriveCellGeometry from the cell constants.
struct CellGeometry {
  float degPerRad = 57.2958f;
  std::array<float, 6> cellMetric{};  ///< a, b, c, cos alpha, cos beta, cos gamma
  std::array<Vec3f, 4> cellCorners{};  ///< Cartesian corners (0,0,0), (1,0,0), (0,1,0), (0,0,1)
  std::array<Vec3f, 3> faceNormals{};  ///< unit a x b, b x c, c x a
  float viewExtent = 0;                ///< length of the body diagonal
  /// False when the cell has a zero or non-finite length, or angles that enclose
  /// no volume; the other fields then hold a unit cube so that nothing is NaN.
  bool cellIsValid = true;
};

/// Orientation, scale, cursor point, anchor and plane position of the section view.
struct SectionFrame {
  Mat3d frameAxes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};  ///< rows: frame x, y and view axis
  float pixelsPerAngstrom = 1;
  float basePixelsPerAngstrom = 1;
  float angstromPerPixel = 1;
  Vec3f cursorPoint{0.5f, 0.5f, 0.5f};
  float anchorX = 0, anchorY = 0, anchorZ = 0;
  float sectionOffset = 0;  ///< the plane lies at frame z = -sectionOffset
  int originX = 0, originY = 0;
  int cellCornerX = 0, cellCornerY = 0, cellCornerZ = 0;
  Mat3f frameCellVectors{};  ///< rows: a, b, c in frame pixels
  Mat3f frameToFraction{};   ///< inverse of frameCellVectors
  /// The eight cell corners in frame pixels, numbered 0 (0,0,0), 1 (1,0,0),
  /// 2 (0,1,0), 3 (0,0,1), 4 (1,1,1), 5 (0,1,1), 6 (1,0,1), 7 (1,1,0).
  std::array<Vec3f, 8> frameCorners{};
};

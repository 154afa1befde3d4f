/// @file
/// @brief SectionFrame: orientation, scale and position of the section view, and
/// the quantities derived from them for the current cell.
#pragma once

#include <array>

#include "model/vec.h"

namespace zelka {

/// Orientation, scale, cursor point, anchor and plane position of the section
/// view; the fields from cellCornerX on are derived by UpdateFrame.
struct SectionFrame {
  Mat3d axes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};  ///< rows: frame x, y and view axis
  float pixelsPerAngstrom = 1;
  float basePixelsPerAngstrom = 1;
  float angstromPerPixel = 1;
  float stepPixels = 0;  ///< the plane step in frame pixels
  Vec3f cursorPoint{0.5f, 0.5f, 0.5f};
  float anchorX = 0, anchorY = 0, anchorZ = 0;
  float sectionOffset = 0;  ///< the plane lies at frame z = -sectionOffset
  int originX = 0, originY = 0;
  int cellCornerX = 0, cellCornerY = 0, cellCornerZ = 0;
  Mat3f cellVectors{};  ///< rows: a, b, c in frame pixels
  Mat3f toFraction{};   ///< inverse of cellVectors
  /// The eight cell corners in frame pixels, numbered 0 (0,0,0), 1 (1,0,0),
  /// 2 (0,1,0), 3 (0,0,1), 4 (1,1,1), 5 (0,1,1), 6 (1,0,1), 7 (1,1,0).
  std::array<Vec3f, 8> corners{};
  int backCorner = 0;     ///< the corner whose faces turn furthest from the viewer
  int frontCorner = 4;    ///< the corner opposite backCorner
  Vec3f probePoint{};     ///< frame point relative to the rounded cell corner
  Vec3f probeFraction{};  ///< fractional coordinates of the last sample
};

}  // namespace zelka

/// @file
/// @brief The outline of the unit cell: twelve edges, the three at the back
/// corner dotted, the edges along a, b and c from corner 0 in red, green, blue.
#pragma once

#include <array>
#include <vector>

#include "model/map_model.h"
#include "view/overlay_line.h"

namespace zelka {

/// The three neighbours of each corner (corners numbered 0 (0,0,0), 1 (1,0,0),
/// 2 (0,1,0), 3 (0,0,1), 4 (1,1,1), 5 (0,1,1), 6 (1,0,1), 7 (1,1,0)), in the
/// order the outline visits them.
inline constexpr std::array<std::array<int, 3>, 8> CornerNeighbours{
    {{1, 2, 3}, {6, 7, 0}, {0, 7, 5}, {5, 6, 0}, {5, 6, 7}, {2, 3, 4}, {4, 3, 1}, {1, 2, 4}}};

/// Screen pixel of corner k: the rounded frame corner plus the origin.
std::array<int, 2> CornerPixel(const MapModel& model, int corner);

/// Colour of the edge between corners u and v: cellEdgeColors[u + v] when one
/// of them is corner 0, else cellEdgeColors[0].
RgbColor EdgeColor(const MapModel& model, int u, int v);

/// The twelve edges in drawing order: the three dotted edges of backCorner,
/// the three solid edges of frontCorner, then the closing path of six solid
/// edges through the remaining corners. Later lines cover earlier ones where
/// they coincide. Uses the frame of the last UpdateFrame.
std::vector<OverlayLine> CellOutline(const MapModel& model);

}  // namespace zelka

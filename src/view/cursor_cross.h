/// @file
/// @brief The cursor cross: a vertical and a horizontal line through the
/// cursor pixel across the whole image, drawn grey and dash-dotted by XOR.
#pragma once

#include <array>

#include "view/overlay_line.h"

namespace zelka {

/// Pen colour of the cross, clGray RGB(128, 128, 128), applied by XOR.
inline constexpr RgbColor CursorCrossColor = 0x808080;

/// The two lines through pixel (x, y) of a width x height image: from (x, 0)
/// to (x, height), then from (0, y) to (width, y).
std::array<OverlayLine, 2> CursorCross(int x, int y, int width, int height);

}  // namespace zelka

/// @file
/// @brief A straight line of the section overlays with its pen.
#pragma once

#include "model/display_options.h"

namespace zelka {

enum class PenStyle { Solid, Dotted, DashDot };

/// From (x1, y1) to (x2, y2) in image pixels.
struct OverlayLine {
  int x1, y1, x2, y2;
  RgbColor color;
  PenStyle style;
  bool operator==(const OverlayLine&) const = default;
};

}  // namespace zelka

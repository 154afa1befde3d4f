/*
 * Builds the cross's two dash-dotted lines, vertical first, each spanning the whole image.
 */
#include "view/cursor_cross.h"

namespace zelka {

std::array<OverlayLine, 2> CursorCross(int x, int y, int width, int height) {
  return {{{x, 0, x, height, CursorCrossColor, PenStyle::DashDot},
           {0, y, width, y, CursorCrossColor, PenStyle::DashDot}}};
}

}  // namespace zelka

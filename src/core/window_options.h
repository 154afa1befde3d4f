/// @file
/// @brief The nine options of the section view, as the values the view
/// options dialog edits.
#pragma once

#include "view/section_view.h"

namespace zelka {

/// The nine options of the options dialog as the values in force: those the
/// view takes (ApplyViewOptions), the rotation step and the picture size. The
/// dialog converts and checks what is typed and writes these; the rest of the
/// window reads them here, never the edits.
/// The defaults are those the options dialog shows before anything is typed.
struct WindowOptions {
  /// zoom, scale, plane step, depth, pixel block, colour levels
  ViewOptions view{1.0f, 1.0, 0.2f, 0.0f, 1, 512};
  float rotationAngle = 3.0f;  ///< "Angle": rotation step in degrees
  int imageWidth = 500;        ///< "Image Width" in pixels
  int imageHeight = 500;       ///< "Height" in pixels
};

}  // namespace zelka

/// @file
/// @brief The nine options of the section view, as the values the view
/// options dialog edits.
#pragma once

namespace zelka {

/// The options in force. The dialog converts and checks what is typed and
/// writes these; the rest of the window reads them here, never the edits.
struct ViewOptions {
  float zoom = 1.0f;           ///< "Zoom": factor on the scale that fits the cell into the image
  double scale = 1.0;          ///< "Scale": density scale, in units of the grid map's own scale
  int levels = 512;            ///< "Levels": colour levels, 1 to 512
  float sectionStep = 0.2f;    ///< "Step": plane step in Angstrom
  float rotationAngle = 3.0f;  ///< "Angle": rotation step in degrees
  float depth = 0.0f;          ///< "Depth": full depth of the summed slab in Angstrom
  int imageWidth = 500;        ///< "Image Width" in pixels
  int imageHeight = 500;       ///< "Height" in pixels
  int pixelBlock = 3;          ///< "Grid": side of the pixel block sampled at once, 1 to 10
};

/// Largest image side taken: the four-digit size edits show no more, and a
/// larger bitmap may not be allocatable.
inline constexpr int MaxImageSide = 9999;

}  // namespace zelka

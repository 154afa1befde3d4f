/// @file
/// @brief The scale bar of the section: a round length in Angstrom.
#pragma once

#include <string>

namespace zelka {

struct ScaleBar {
  double angstrom = 0;  ///< 1, 2 or 5 times a power of ten; 0: no bar fits
  float pixels = 0;     ///< its length on the picture
  std::string text;     ///< "2 A", "0.5 A"
};

/// The longest round length (1, 2 or 5 times a power of ten Angstrom) whose bar
/// is at most `maxPixels` long at `pixelsPerAngstrom`.
ScaleBar ChooseScaleBar(double pixelsPerAngstrom, double maxPixels);

}  // namespace zelka

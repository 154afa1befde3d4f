/*
 * Picks the longest 5, 2 or 1 times a power of ten Angstrom that fits the allowed pixel length,
 * and labels it.
 */
#include "view/scale_bar.h"

#include <cmath>
#include <cstdio>

namespace zelka {

ScaleBar ChooseScaleBar(double pixelsPerAngstrom, double maxPixels) {
  ScaleBar bar;
  if (!(pixelsPerAngstrom > 0) || !(maxPixels > 0) || !std::isfinite(pixelsPerAngstrom) ||
      !std::isfinite(maxPixels))
    return bar;
  const double longest = maxPixels / pixelsPerAngstrom;
  // Power of ten at or below the longest length: 300 pixels at 20 px/A give 15 A and decade 10.
  // Then 50 and 20 are too long, and 10 A (200 pixels) is taken.
  const double decade = std::pow(10.0, std::floor(std::log10(longest)));
  for (double m : {5.0, 2.0, 1.0}) {
    // The small tolerance keeps an exact fit, such as longest = 20, from failing through rounding
    // in log10 and pow.
    if (m * decade <= longest * (1 + 1e-9)) {
      bar.angstrom = m * decade;
      break;
    }
  }
  // When no multiple passed, the bar stays empty, with no pixels or text.
  if (!(bar.angstrom > 0)) return bar;
  bar.pixels = static_cast<float>(bar.angstrom * pixelsPerAngstrom);
  char text[64];
  // %g drops trailing zeros, so 0.5 gives "0.5 A" and 20 gives "20 A".
  std::snprintf(text, sizeof text, "%g A", bar.angstrom);
  bar.text = text;
  return bar;
}

}  // namespace zelka

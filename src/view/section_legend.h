/// @file
/// @brief What the legend of a section says: the colour bar of the shading and
/// the key of the contour levels, in e/A^3 and sigma.
#pragma once

#include <string>
#include <vector>

#include "model/display_options.h"
#include "view/contour_levels.h"
#include "view/section_image.h"

namespace zelka {

/// Contour pens: positive levels solid, negative dashed, zero dotted.
inline constexpr RgbColor PositiveContourColor = 0x0040FF;
inline constexpr RgbColor NegativeContourColor = 0xFF2000;
inline constexpr RgbColor ZeroContourColor = 0x808080;
enum class ContourPen { Positive, Negative, Zero };
ContourPen PenForLevel(float level);
RgbColor ContourColor(ContourPen pen);

/// "0.352 e/A^3 (3.0 σ)"; without a sigma above 0 only the e/A^3 part.
std::string ValueWithSigma(float value, float sigma);

struct LegendTick {
  float value;  ///< e/A^3
  std::string text;
};

/// The colours of the shading from `low` to `high` e/A^3 in equal steps, made
/// by the same level formula as the image.
struct ColourBar {
  float low = 0, high = 0;
  std::vector<BgrColor> colours;  ///< from low to high
  std::vector<LegendTick> ticks;
};

struct LegendKey {
  ContourPen pen;
  std::string text;
};

struct SectionLegend {
  bool hasBar = false;
  ColourBar bar;
  std::vector<LegendKey> keys;  ///< one line per pen in use, with its levels
};

/// The inputs of the legend: the shading's scale and the contour levels.
struct LegendInput {
  bool shading = true;
  int colorLevels = 512;
  float displayScale = 1;  ///< colour levels per e/A^3
  bool drawNegative = false;
  ColourScheme colourScheme = ColourScheme::Classic;
  float sigma = 0;
  ContourSettings contours;
  std::vector<float> levels;  ///< e/A^3, as drawn
};

/// The legend of a section: a bar over the values the colours distinguish
/// (from 0, or from the negative end with drawNegative, to where red saturates)
/// with ticks in e/A^3 and sigma; a key line per pen of the drawn levels.
SectionLegend DescribeLegend(const LegendInput& input);

}  // namespace zelka

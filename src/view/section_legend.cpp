/*
 * Builds the legend shown beside a section. DescribeLegend samples the shading through
 * MakeLevelScale, DensityLevel and LevelColor, the same path the image uses, so the bar shows the
 * image's own colour bands. It then sorts the contour levels by PenForLevel and writes one key
 * line for each pen in use, with the text made by LevelsText and ValueWithSigma.
 */
#include "view/section_legend.h"

#include <cmath>
#include <cstdio>

namespace zelka {
namespace {

// Number of colour samples in the bar. Each sample is taken at the middle of its step, so band
// edges fall between samples rather than on them.
constexpr int BarSteps = 256;

std::string Number(float v, const char* format) {
  char text[48];
  std::snprintf(text, sizeof text, format, static_cast<double>(v));
  return text;
}

// Describes the levels of one pen as a range and a step. The series is assumed to be evenly
// spaced, so the step is read from the first two levels only. The end nearer zero comes first:
// levels -0.1, -0.2 and -0.3 read "-0.1 ... -0.3 e/A^3, step 0.1".
std::string LevelsText(const std::vector<float>& levels, float sigma) {
  if (levels.empty()) return {};
  if (levels.size() == 1) return ValueWithSigma(levels[0], sigma);
  // Evenly spaced series: the first, the step and how many.
  const float step = std::abs(levels[1] - levels[0]);
  const float first = std::abs(levels[0]) < std::abs(levels.back()) ? levels[0] : levels.back();
  std::string text = Number(first, "%.3g") + " ... " +
                     Number(std::abs(levels[0]) < std::abs(levels.back()) ? levels.back() : levels[0],
                            "%.3g") +
                     " e/A^3, step " + Number(step, "%.3g");
  // The step is also given in sigma units, so that contour spacing can be read against the map's
  // noise.
  if (sigma > 0) text += " (" + Number(step / sigma, "%.2g") + " σ)";
  return text;
}

}  // namespace

ContourPen PenForLevel(float level) {
  if (level > 0) return ContourPen::Positive;
  if (level < 0) return ContourPen::Negative;
  return ContourPen::Zero;
}

RgbColor ContourColor(ContourPen pen) {
  switch (pen) {
    case ContourPen::Negative:
      return NegativeContourColor;
    case ContourPen::Zero:
      return ZeroContourColor;
    case ContourPen::Positive:
      break;
  }
  return PositiveContourColor;
}

std::string ValueWithSigma(float value, float sigma) {
  std::string text = Number(value, "%.3g") + " e/A^3";
  if (sigma > 0) text += " (" + Number(value / sigma, "%.1f") + " σ)";
  return text;
}

SectionLegend DescribeLegend(const LegendInput& input) {
  SectionLegend legend;
  // The bar needs a positive, finite scale. Otherwise top would be infinite or negative, and
  // hasBar stays false.
  if (input.shading && input.displayScale > 0 && std::isfinite(input.displayScale)) {
    // Level 512 (full red) is reached at 512 / displayScale e/A^3.
    const float top = 512.0f / input.displayScale;
    ColourBar& bar = legend.bar;
    bar.low = input.drawNegative ? -top : 0.0f;
    bar.high = top;
    const LevelScale scale = MakeLevelScale(input.colorLevels, input.displayScale);
    bar.colours.reserve(BarSteps);
    for (int i = 0; i < BarSteps; ++i) {
      // Example with low 0, high 512 and 256 steps: sample 0 falls at 1.0 and sample 255 at 511.0.
      const float v = bar.low + (bar.high - bar.low) * (i + 0.5f) / BarSteps;
      bar.colours.push_back(LevelColor(DensityLevel(v, scale), input.drawNegative, input.colourScheme));
    }
    // With drawNegative the span is twice as wide, so four intervals give ticks at -top, -top/2,
    // 0, top/2 and top.
    const int ticks = input.drawNegative ? 4 : 2;
    for (int i = 0; i <= ticks; ++i) {
      const float v = bar.low + (bar.high - bar.low) * i / ticks;
      bar.ticks.push_back({v, ValueWithSigma(v, input.sigma)});
    }
    legend.hasBar = true;
  }
  std::vector<float> byPen[3];
  // The index relies on the enum order Positive, Negative, Zero being 0, 1, 2. Keys therefore come
  // out positive first, then negative, then zero.
  for (float level : input.levels) byPen[static_cast<int>(PenForLevel(level))].push_back(level);
  for (int pen = 0; pen < 3; ++pen) {
    if (byPen[pen].empty()) continue;
    legend.keys.push_back({static_cast<ContourPen>(pen), LevelsText(byPen[pen], input.sigma)});
  }
  return legend;
}

}  // namespace zelka

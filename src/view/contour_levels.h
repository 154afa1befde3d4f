/// @file
/// @brief Which contour levels a section shows: absolute in e/A^3 or in
/// multiples of the map's sigma.
#pragma once

#include <string>
#include <vector>

#include "model/result.h"

namespace zelka {

enum class ContourUnit { Absolute, Sigma };

/// Levels first, first + step, first + 2 step, ... and their negatives, in
/// e/A^3 or in multiples of sigma.
struct ContourSettings {
  bool enabled = false;
  ContourUnit unit = ContourUnit::Sigma;
  float first = 3;
  float step = 3;
  bool zeroLine = false;
};

/// At most this many levels are drawn; a finer step is refused.
inline constexpr int MaxContourLevels = 400;

/// Reads "sigma:N" (levels every N sigma), "sigma:FIRST,STEP", "abs:STEP" or
/// "abs:FIRST,STEP" (e/A^3). FIRST may be 0 and not negative; STEP must be
/// above 0. The result is enabled.
Result<ContourSettings> ParseContourSpec(const std::string& text);

/// "sigma:3" or "abs:0.5,0.5": the text ParseContourSpec reads back.
std::string ContourSpecText(const ContourSettings& settings);

/// The levels in e/A^3 that fall within [low, high], ascending: the positive
/// series upward from first, the negative one downward from -first, zero only
/// with zeroLine. Sigma levels are multiplied by sigma (a sigma of 0 gives no
/// levels). Fails when more than MaxContourLevels levels would be drawn.
Result<std::vector<float>> ContourLevelValues(const ContourSettings& settings, float sigma,
                                              float low, float high);

}  // namespace zelka

/*
 * Turns contour settings into text and back, and expands them into the levels a section draws.
 * ParseContourSpec splits the text at the first colon into a unit and its numbers. ContourSpecText
 * writes the short form when first equals step. ContourLevelValues scales by sigma and counts the
 * levels before building any. It returns both series, and zero if asked, sorted and without
 * duplicates.
 */
#include "view/contour_levels.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "files/c_format.h"
#include "view/number_format.h"

namespace zelka {
namespace {

// A decimal point whatever the locale: the window adopts the user's, and the
// comma separates FIRST from STEP.
bool ReadFinite(const std::string& text, float& value) {
  const char* begin = text.c_str();
  const char* const end = begin + text.size();
  while (begin < end && *begin == ' ') ++begin;
  if (begin < end && *begin == '+') ++begin;
  float v = 0;
  const auto read = std::from_chars(begin, end, v);
  // Text left after the number is refused, and so is an infinity or NaN that from_chars reads.
  if (read.ec != std::errc() || read.ptr != end || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// v to 6 significant digits, for messages.
std::string Short(float v) { return FormatC("%.6g", static_cast<double>(v)); }

}  // namespace

Result<ContourSettings> ParseContourSpec(const std::string& text) {
  const auto bad = [&](const std::string& why) {
    return Failure{"contours '" + text + "': " + why};
  };
  const auto colon = text.find(':');
  if (colon == std::string::npos)
    return bad("expected sigma:STEP, sigma:FIRST,STEP, abs:STEP or abs:FIRST,STEP");
  ContourSettings s;
  s.enabled = true;
  const std::string unit = text.substr(0, colon);
  if (unit == "sigma") s.unit = ContourUnit::Sigma;
  else if (unit == "abs") s.unit = ContourUnit::Absolute;
  else return bad("the unit must be 'sigma' or 'abs', not '" + unit + "'");
  const std::string numbers = text.substr(colon + 1);
  const auto comma = numbers.find(',');
  if (comma == std::string::npos) {
    if (!ReadFinite(numbers, s.step)) return bad("'" + numbers + "' is not a number");
    // A single number serves as both, so "sigma:3" gives levels at ±3, ±6, and so on.
    s.first = s.step;
  } else {
    if (!ReadFinite(numbers.substr(0, comma), s.first) ||
        !ReadFinite(numbers.substr(comma + 1), s.step))
      return bad("'" + numbers + "' is not two numbers FIRST,STEP");
  }
  if (!(s.step > 0)) return bad("the step must be above 0");
  if (s.first < 0) return bad("the first level must not be negative (negative levels follow from it)");
  return s;
}

std::string ContourSpecText(const ContourSettings& settings) {
  const std::string unit = settings.unit == ContourUnit::Sigma ? "sigma:" : "abs:";
  // When first equals step, the short form is written; ParseContourSpec reads it back with first
  // set to step.
  if (settings.first == settings.step) return unit + FormatFloat(settings.step);
  return unit + FormatFloat(settings.first) + "," + FormatFloat(settings.step);
}

Result<std::vector<float>> ContourLevelValues(const ContourSettings& settings, float sigma,
                                              float low, float high) {
  std::vector<float> levels;
  const double unit = settings.unit == ContourUnit::Sigma ? sigma : 1.0;
  const double first = settings.first * unit, step = settings.step * unit;
  // A sigma of 0 makes step 0 and gives no levels; a disabled setting or an empty or NaN range
  // does the same.
  if (!settings.enabled || !(step > 0) || !std::isfinite(step) || !(low <= high)) return levels;
  // Count first: a tiny step must be refused, not walked.
  const double span = std::max(std::abs(static_cast<double>(low)), std::abs(static_cast<double>(high)));
  // Example: low -2, high 5, first 1, step 1.5 gives span 5 and perSide floor(4 / 1.5) + 1 = 3.
  // The levels are then 1, 2.5 and 4, while -1 is the only negative one within low.
  const double perSide = span >= first ? std::floor((span - first) / step) + 1 : 0;
  if (2 * perSide + 1 > MaxContourLevels) {
    return Failure{"contours: a step of " + Short(static_cast<float>(step)) +
                   " e/A^3 would draw more than " + std::to_string(MaxContourLevels) +
                   " levels between " + Short(low) + " and " + Short(high) + " e/A^3"};
  }
  for (int k = 0; k < perSide; ++k) {
    const double v = first + k * step;
    // Zero, also where a tiny level rounds to it as a float, belongs to the
    // zero line.
    const auto level = static_cast<float>(v);
    if (level == 0) continue;
    if (v <= high) levels.push_back(level);
    if (-v >= low) levels.push_back(-level);
  }
  if (settings.zeroLine && low <= 0 && high >= 0) levels.push_back(0.0f);
  // Positive and negative levels were pushed interleaved; the sort puts them in ascending order.
  std::sort(levels.begin(), levels.end());
  // Levels closer than a float can tell apart are one line.
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  return levels;
}

}  // namespace zelka

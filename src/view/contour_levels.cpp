#include "view/contour_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>


namespace zelka {
namespace {

bool ReadFinite(const std::string& text, float& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// The shortest text that reads back as v, to 6 significant digits.
std::string Short(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(v));
  return text;
}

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
  if (settings.first == settings.step) return unit + Short(settings.step);
  return unit + Short(settings.first) + "," + Short(settings.step);
}

Result<std::vector<float>> ContourLevelValues(const ContourSettings& settings, float sigma,
                                              float low, float high) {
  std::vector<float> levels;
  const double unit = settings.unit == ContourUnit::Sigma ? sigma : 1.0;
  const double first = settings.first * unit, step = settings.step * unit;
  if (!settings.enabled || !(step > 0) || !std::isfinite(step) || !(low <= high)) return levels;
  // Count first: a tiny step must be refused, not walked.
  const double span = std::max(std::abs(static_cast<double>(low)), std::abs(static_cast<double>(high)));
  const double perSide = span >= first ? std::floor((span - first) / step) + 1 : 0;
  if (2 * perSide + 1 > MaxContourLevels) {
    return Failure{"contours: a step of " + Short(static_cast<float>(step)) +
                   " e/A^3 would draw more than " + std::to_string(MaxContourLevels) +
                   " levels between " + Short(low) + " and " + Short(high) + " e/A^3"};
  }
  for (int k = 0; k < perSide; ++k) {
    const double v = first + k * step;
    if (v == 0) continue;  // zero belongs to the zero line
    if (v <= high) levels.push_back(static_cast<float>(v));
    if (-v >= low) levels.push_back(static_cast<float>(-v));
  }
  if (settings.zeroLine && low <= 0 && high >= 0) levels.push_back(0.0f);
  std::sort(levels.begin(), levels.end());
  return levels;
}

}  // namespace zelka

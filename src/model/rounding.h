/// @file
/// @brief Float-to-integer rounding used across the program.
#pragma once

#include <climits>
#include <cmath>

/// Nearest integer, halves away from zero, built on truncation. Values beyond
/// the int range are clamped to it and NaN gives 0, so no conversion overflows.
inline int RoundHalfAway(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return INT_MAX;
  if (v <= -2147483520.0f) return INT_MIN;
  const float whole = std::trunc(v);
  if (v > 0) return static_cast<int>(v - whole < 0.5f ? whole : std::trunc(v + 1));
  return static_cast<int>(v - whole > -0.5f ? whole : std::trunc(v - 1));
}

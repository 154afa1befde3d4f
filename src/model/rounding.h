/// @file
/// @brief Float-to-integer rounding used across the program.
#pragma once

#include <cmath>

/// Nearest integer, halves away from zero, built on truncation.
inline int RoundHalfAway(float v) {
  const float whole = std::trunc(v);
  if (v > 0) return static_cast<int>(v - whole < 0.5f ? whole : std::trunc(v + 1));
  return static_cast<int>(v - whole > -0.5f ? whole : std::trunc(v - 1));
}

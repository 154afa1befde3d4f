/// @file
/// @brief Float-to-integer rounding used across the program.
#pragma once

#include <climits>
#include <cmath>

namespace zelka {

/// Nearest integer, halves away from zero, built on truncation. Values beyond
/// the int range are clamped to it and NaN gives 0, so no conversion overflows.
inline int RoundHalfAway(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return INT_MAX;
  if (v <= -2147483520.0f) return INT_MIN;
  // whole + 1 rather than trunc(v + 1): in float, 7.9999995 + 1 rounds to 9.
  const int whole = static_cast<int>(std::trunc(v));
  const float fraction = v - std::trunc(v);
  if (v > 0) return fraction < 0.5f ? whole : whole + 1;
  return fraction > -0.5f ? whole : whole - 1;
}

}  // namespace zelka

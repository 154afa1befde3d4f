/// @file
/// @brief Symmetry operations written as coordinate triplets ("-x,y+1/2,-z+1/2").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/vec.h"

namespace zelka {

struct SymOpValue {
  Mat3f rotation;
  Vec3f translation;  ///< reduced into [0, 1)
};

/// Parses a triplet such as "x,-y+1/2,z+1/4", "1/2+x", "x-y" or "+X,+Y,+Z".
/// Rotation entries must be -1, 0 or 1 and translations multiples of 1/12;
/// anything else gives nothing.
std::optional<SymOpValue> ParseSymopTriplet(std::string_view text);

/// Writes an operation as "-x,y+1/2,-z+1/2": terms in x, y, z order,
/// translations as reduced fractions, no blanks.
std::string FormatSymopTriplet(const Mat3f& rotation, const Vec3f& translation);

}  // namespace zelka

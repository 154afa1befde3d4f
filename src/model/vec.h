/// @file
/// @brief Small fixed-size vector and matrix types shared by the records.
#pragma once

#include <array>

namespace zelka {

using Vec3f = std::array<float, 3>;
using Vec3i = std::array<int, 3>;
using Vec3d = std::array<double, 3>;
using Mat3f = std::array<Vec3f, 3>;  ///< row by row
using Mat3d = std::array<Vec3d, 3>;  ///< row by row

}  // namespace zelka

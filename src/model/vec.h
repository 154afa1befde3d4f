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

/// The inverse of a 3 x 3 matrix by its cofactors; the caller makes sure the
/// determinant is not zero.
inline Mat3d Inverse(const Mat3d& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  Mat3d r;
  r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
  r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
  r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
  r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
  r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
  r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
  r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
  r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
  r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
  return r;
}

}  // namespace zelka

/// @file
/// @brief The minimum functions as they were first written (single-precision
/// vector indices, one thread), kept only to time the current code against.
#pragma once

#include <array>
#include <vector>

namespace baseline {

struct Operation {
  std::array<std::array<float, 3>, 3> r;
  std::array<float, 3> t;
};

/// `in` holds nz sections of nx * ny values, y fastest; returns the minimum
/// function in the same order. imageMode and x0, y0, z0 as in the program.
std::vector<float> MinimumFunction(const std::vector<float>& in, int nx, int ny, int nz,
                                   const std::vector<Operation>& ops, float cap, int imageMode,
                                   float x0, float y0, float z0);

}  // namespace baseline

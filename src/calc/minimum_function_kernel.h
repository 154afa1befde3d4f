/// @file
/// @brief The minimum functions on a flat grid in exact index arithmetic:
/// the look-up of every operation along whole rows, the rows split over the
/// cores.
#pragma once

#include <array>
#include <vector>

#include "calc/calc_progress.h"

namespace zelka {

/// A symmetry operation in whole numbers: rotation entries and the
/// translation in 1/24 of the cell edges.
struct ExactOperation {
  std::array<std::array<int, 3>, 3> r{};
  std::array<int, 3> t24{};
  std::array<double, 3> t{};  ///< the translation as the model holds it
};

/// The grid a minimum function reads: nz sections of nx * ny values, y
/// fastest (point (x, y, z) at (z * nx + x) * ny + y).
struct FlatGrid {
  const float* values = nullptr;
  int nx = 0, ny = 0, nz = 0;
};

/// Symmetry minimum function: at grid point i the least of cap and of the
/// values at floor(N d) mod N, N d = i - R_k i - N t_k taken exactly, over the
/// operations k >= 1 of `ops` (ops[0] is the identity). Writes every element
/// of `out`; false (out partly written) when cancelled.
bool SymmetryMinimumOnGrid(const FlatGrid& in, const std::vector<ExactOperation>& ops, float cap,
                           float* out, const CalcProgress& progress = {});

/// Image minimum function about the fractional position x0: the least of cap
/// and of the values at (i + floor(1e-6 - N u_k)) mod N, u_k = R_k x0 + t_k in
/// double precision reduced into [0, 1), over every operation (a vector within
/// 1e-6 of a grid step below a grid point counts as on it).
bool ImageMinimumOnGrid(const FlatGrid& in, const std::vector<ExactOperation>& ops,
                        const std::array<double, 3>& x0, float cap, float* out,
                        const CalcProgress& progress = {});

}  // namespace zelka

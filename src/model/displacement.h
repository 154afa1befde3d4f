/// @file
/// @brief The equivalent isotropic displacement of an anisotropic atom.
#pragma once

#include <array>

namespace zelka {

/// U_eq: one third of the trace of U in Cartesian form,
/// (1/3) sum_ij U^ij a*_i a*_j (a_i . a_j), from U11, U22, U33, U12, U13, U23
/// and the cell a, b, c (Angstrom), alpha, beta, gamma (degrees). 0 for a cell
/// without volume.
double EquivalentIsotropicU(const std::array<float, 6>& cell, const std::array<float, 6>& u);

}  // namespace zelka

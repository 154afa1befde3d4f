/// @file
/// @brief The grid of a map: points along each edge for a spacing, chosen so
/// that the space group's operations carry grid points onto grid points.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/crystal.h"

namespace zelka {

/// Points along a, b and c.
using GridSize = std::array<std::int64_t, 3>;

/// The grid of the cell for a spacing:
/// - no coarser than the step along any edge (edge / n <= step);
/// - every operation maps grid points onto grid points: each count is a
///   multiple of the denominators of the translations along its edge, and
///   edges that an operation mixes (a and b of a trigonal, hexagonal or
///   tetragonal group, all three of a cubic one) have equal counts;
/// - every count has no prime factor above 5, so that the FFT stays fast.
/// An entry is 0 when the step is coarser than half that edge and -1 when the
/// quotient is not a finite number that fits the grid's index range.
GridSize SymmetricGridSize(const CellConstants& cell, const std::vector<SymOp>& ops, float step);

/// The smallest count of at least `minimum` that is a multiple of `factor`
/// and has no prime factor above 5; -1 when there is none below 2^30.
std::int64_t FftFriendlyCount(std::int64_t minimum, std::int64_t factor);

}  // namespace zelka

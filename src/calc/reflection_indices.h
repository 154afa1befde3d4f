/// @file
/// @brief The unique reflections of a cell and group up to a resolution.
#pragma once

#include <vector>

#include "calc/atom_structure.h"
#include "model/result.h"

namespace zelka {

/// Resolution used when neither the user nor loaded reflections give one.
inline constexpr double DefaultResolution = 0.8;

/// One index of every class of symmetry-equivalent reflections (Friedel mates
/// counted as equivalent) with d >= dMin, systematic absences and 000 left
/// out; sorted by h, k, l. Fails when dMin is not a positive number or the
/// list would exceed maxCount reflections.
Result<std::vector<Vec3i>> UniqueReflections(const AtomStructure& structure, double dMin,
                                             std::size_t maxCount = 20000000);

/// The smallest d spacing of the indices (A); 0 for an empty list.
double HighestResolution(const std::array<double, 6>& cell, const std::vector<Vec3i>& hkl);

}  // namespace zelka

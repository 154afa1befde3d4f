/// @file
/// @brief The symmetry-expanded Fourier terms and the cosine table for point summation.
#pragma once

#include <array>
#include <vector>

#include "model/vec.h"

namespace zelka {

/// Entries of the cosine table: one turn in 1024 steps.
inline constexpr int CosineTableSize = 1024;

/// cos(2 pi i / 1024) for i = 0 ... 1023, the same for every map.
const std::array<float, CosineTableSize>& CosineTable();

struct FourierTerms {
  std::vector<Vec3i> hkl;
  std::vector<float> amplitude;  ///< amplitude / cell volume
  std::vector<float> phase;      ///< radians
  std::vector<int> phaseIndex;   ///< 1/1024 of a turn, not reduced

  int count() const { return static_cast<int>(hkl.size()); }
};

}  // namespace zelka

/// @file
/// @brief The symmetry-expanded Fourier terms and the cosine table for point summation.
#pragma once

#include <array>
#include <vector>

#include "model/vec.h"

struct FourierTerms {
  int termCount = 0;
  std::vector<Vec3i> termHkl;
  std::vector<float> termAmp;      ///< amplitude / cell volume
  std::vector<float> termPhase;    ///< radians
  std::vector<int> termPhaseIndex;  ///< 1/1024 of a turn, not reduced
  std::array<float, 1024> cosTable{};
};

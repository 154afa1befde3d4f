/// @file
/// @brief The Fourier sum over every term at a block of samples at once, in
/// the widest vector instructions the processor has, bit for bit the sum of
/// the plain loop (AddFourierTerms) at each sample.
#pragma once

#include <cstdint>
#include <vector>

#include "model/fourier_terms.h"

namespace zelka {

/// Samples a kernel takes at once: four AVX-512 vectors, which with their
/// points fill half the 32 vector registers.
inline constexpr int FourierBlockSamples = 64;

/// The term list as separate arrays, so that one term is applied to a whole
/// block of samples at once.
struct FourierTermArrays {
  std::vector<std::uint32_t> h, k, l, phase;
  std::vector<float> amp;
  int count = 0;

  FourierTermArrays() = default;
  explicit FourierTermArrays(const FourierTerms& terms);
};

/// Adds every term, in list order, to sums[j] at the quantised point
/// (X0[j], X1[j], X2[j]) for j < FourierBlockSamples: to each sum exactly
/// what AddFourierTerms adds, in the same order.
using FourierBlockKernel = void (*)(const FourierTermArrays& terms, const float* cosTable,
                                    const std::uint32_t* X0, const std::uint32_t* X1,
                                    const std::uint32_t* X2, float* sums);

enum class FourierKernelKind { Portable, Avx2, Avx512 };

/// The kernel of that kind, or nullptr when the processor cannot run it.
FourierBlockKernel FourierKernel(FourierKernelKind kind);

/// The widest kernel the processor runs.
FourierBlockKernel BestFourierKernel();

}  // namespace zelka

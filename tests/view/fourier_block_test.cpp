// Every block kernel the processor runs against the plain loop, lane by lane
// and bit for bit, on phases that wrap past the 32-bit range.
#include "view/fourier_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

#include "view/density_probe.h"

namespace zelka {
namespace {

TEST(FourierBlockKernel, EveryKernelAddsWhatThePlainLoopAdds) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> index(-60, 60), point(-5000, 5000);
  std::uniform_real_distribution<float> amplitude(-3.0f, 3.0f);
  FourierTerms terms;
  for (int t = 0; t < 700; ++t) {
    terms.hkl.push_back({index(random), index(random), index(random)});
    terms.amplitude.push_back(amplitude(random));
    terms.phaseIndex.push_back(point(random));
  }
  // Phases at the ends of the integer range: the most negative sum has no
  // positive counterpart, and large indices times large points wrap.
  terms.hkl.push_back({100000, 100000, 100000});
  terms.amplitude.push_back(1.5f);
  terms.phaseIndex.push_back(std::numeric_limits<int>::max());
  terms.hkl.push_back({0, 0, 0});
  terms.amplitude.push_back(-0.5f);
  terms.phaseIndex.push_back(std::numeric_limits<int>::min());
  const FourierTermArrays arrays(terms);

  alignas(64) std::uint32_t X0[FourierBlockSamples], X1[FourierBlockSamples], X2[FourierBlockSamples];
  float start[FourierBlockSamples];
  for (int j = 0; j < FourierBlockSamples; ++j) {
    X0[j] = static_cast<std::uint32_t>(point(random) * 1000);
    X1[j] = static_cast<std::uint32_t>(point(random));
    X2[j] = static_cast<std::uint32_t>(j == 0 ? 0 : point(random));
    start[j] = amplitude(random);
  }
  int tried = 0;
  for (FourierKernelKind kind :
       {FourierKernelKind::Portable, FourierKernelKind::Avx2, FourierKernelKind::Avx512}) {
    const FourierBlockKernel kernel = FourierKernel(kind);
    if (kernel == nullptr) continue;  // not on this processor
    ++tried;
    float sums[FourierBlockSamples];
    std::memcpy(sums, start, sizeof sums);
    kernel(arrays, CosineTable().data(), X0, X1, X2, sums);
    for (int j = 0; j < FourierBlockSamples; ++j) {
      const Vec3i X{static_cast<int>(X0[j]), static_cast<int>(X1[j]), static_cast<int>(X2[j])};
      const float plain = AddFourierTerms(terms, X, start[j]);
      ASSERT_EQ(std::memcmp(&sums[j], &plain, sizeof plain), 0)
          << "kernel " << static_cast<int>(kind) << " lane " << j;
    }
  }
  EXPECT_GE(tried, 1);
  EXPECT_EQ(BestFourierKernel() != nullptr, true);
}

}  // namespace
}  // namespace zelka

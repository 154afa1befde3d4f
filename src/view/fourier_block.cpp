#include "view/fourier_block.h"

#include <immintrin.h>

#include <algorithm>

namespace zelka {

FourierTermArrays::FourierTermArrays(const FourierTerms& terms) {
  count = std::max(terms.count(), 0);
  h.resize(count), k.resize(count), l.resize(count), phase.resize(count), amp.resize(count);
  for (int t = 0; t < count; ++t) {
    h[t] = static_cast<std::uint32_t>(terms.hkl[t][0]);
    k[t] = static_cast<std::uint32_t>(terms.hkl[t][1]);
    l[t] = static_cast<std::uint32_t>(terms.hkl[t][2]);
    phase[t] = static_cast<std::uint32_t>(terms.phaseIndex[t]);
    amp[t] = terms.amplitude[t];
  }
}

namespace {

// Adds every term, in list order, to the running sums of a block of samples
// at the quantised points (X0, X1, X2): for each sample the same operations in
// the same order as AddFourierTerms (the product a * cos rounded, then the
// sum), so the sums agree bit for bit. The lanes are independent. No version
// may fuse the multiply and add: a fused multiply-add rounds once where the
// plain sum rounds twice.
__attribute__((optimize("O3", "fp-contract=off"))) void PortableKernel(
    const FourierTermArrays& terms, const float* __restrict cosTable, const std::uint32_t* __restrict X0,
    const std::uint32_t* __restrict X1, const std::uint32_t* __restrict X2,
    float* __restrict sums) {
  const std::uint32_t* H = terms.h.data();
  const std::uint32_t* K = terms.k.data();
  const std::uint32_t* L = terms.l.data();
  const std::uint32_t* P = terms.phase.data();
  const float* A = terms.amp.data();
  for (int t = 0; t < terms.count; ++t) {
    const std::uint32_t h = H[t], k = K[t], l = L[t], p = P[t];
    const float a = A[t];
    for (int j = 0; j < FourierBlockSamples; ++j) {
      // Wrapping 32-bit phase; |arg| mod 1024 is arg mod 1024 or its negative.
      const std::uint32_t arg = p + h * X0[j] + k * X1[j] + l * X2[j];
      const std::uint32_t magnitude = static_cast<std::int32_t>(arg) < 0 ? 0u - arg : arg;
      const int index = static_cast<int>(magnitude & 1023u);
      sums[j] = sums[j] + a * cosTable[index];
    }
  }
}

// The same with AVX2, 32 samples at a time in four vectors of 8 (as many as
// its registers hold), the cosines by gather. The absolute value of the most
// negative integer is itself, as 0u - arg gives.
__attribute__((target("avx2"), optimize("O3", "fp-contract=off"))) void Avx2Kernel(
    const FourierTermArrays& terms, const float* cosTable, const std::uint32_t* X0,
    const std::uint32_t* X1, const std::uint32_t* X2, float* sums) {
  constexpr int V = 8, N = 4;
  static_assert(FourierBlockSamples % (V * N) == 0);
  for (int group = 0; group < FourierBlockSamples; group += V * N) {
    __m256i x0[N], x1[N], x2[N];
    __m256 sum[N];
    for (int v = 0; v < N; ++v) {
      const int j = group + V * v;
      x0[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(X0 + j));
      x1[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(X1 + j));
      x2[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(X2 + j));
      sum[v] = _mm256_loadu_ps(sums + j);
    }
    const __m256i low = _mm256_set1_epi32(1023);
    for (int t = 0; t < terms.count; ++t) {
      const __m256i h = _mm256_set1_epi32(static_cast<int>(terms.h[t]));
      const __m256i k = _mm256_set1_epi32(static_cast<int>(terms.k[t]));
      const __m256i l = _mm256_set1_epi32(static_cast<int>(terms.l[t]));
      const __m256i p = _mm256_set1_epi32(static_cast<int>(terms.phase[t]));
      const __m256 a = _mm256_set1_ps(terms.amp[t]);
      for (int v = 0; v < N; ++v) {
        const __m256i arg = _mm256_add_epi32(
            _mm256_add_epi32(p, _mm256_mullo_epi32(h, x0[v])),
            _mm256_add_epi32(_mm256_mullo_epi32(k, x1[v]), _mm256_mullo_epi32(l, x2[v])));
        const __m256i index = _mm256_and_si256(_mm256_abs_epi32(arg), low);
        const __m256 c = _mm256_i32gather_ps(cosTable, index, 4);
        sum[v] = _mm256_add_ps(sum[v], _mm256_mul_ps(a, c));
      }
    }
    for (int v = 0; v < N; ++v) _mm256_storeu_ps(sums + group + V * v, sum[v]);
  }
}

// The same with AVX-512: the block in vectors of 16 samples. (GCC 12 warns about the
// deliberately undefined vectors inside its AVX-512 headers.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
__attribute__((target("avx512f"), optimize("O3", "fp-contract=off"))) void Avx512Kernel(
    const FourierTermArrays& terms, const float* cosTable, const std::uint32_t* X0,
    const std::uint32_t* X1, const std::uint32_t* X2, float* sums) {
  constexpr int V = 16, N = FourierBlockSamples / V;
  __m512i x0[N], x1[N], x2[N];
  __m512 sum[N];
  for (int v = 0; v < N; ++v) {
    x0[v] = _mm512_loadu_si512(X0 + V * v);
    x1[v] = _mm512_loadu_si512(X1 + V * v);
    x2[v] = _mm512_loadu_si512(X2 + V * v);
    sum[v] = _mm512_loadu_ps(sums + V * v);
  }
  const __m512i low = _mm512_set1_epi32(1023);
  for (int t = 0; t < terms.count; ++t) {
    const __m512i h = _mm512_set1_epi32(static_cast<int>(terms.h[t]));
    const __m512i k = _mm512_set1_epi32(static_cast<int>(terms.k[t]));
    const __m512i l = _mm512_set1_epi32(static_cast<int>(terms.l[t]));
    const __m512i p = _mm512_set1_epi32(static_cast<int>(terms.phase[t]));
    const __m512 a = _mm512_set1_ps(terms.amp[t]);
    for (int v = 0; v < N; ++v) {
      const __m512i arg = _mm512_add_epi32(
          _mm512_add_epi32(p, _mm512_mullo_epi32(h, x0[v])),
          _mm512_add_epi32(_mm512_mullo_epi32(k, x1[v]), _mm512_mullo_epi32(l, x2[v])));
      const __m512i index = _mm512_and_si512(_mm512_abs_epi32(arg), low);
      const __m512 c = _mm512_i32gather_ps(index, cosTable, 4);
      sum[v] = _mm512_add_ps(sum[v], _mm512_mul_ps(a, c));
    }
  }
  for (int v = 0; v < N; ++v) _mm512_storeu_ps(sums + V * v, sum[v]);
}

#pragma GCC diagnostic pop

}  // namespace

FourierBlockKernel FourierKernel(FourierKernelKind kind) {
  __builtin_cpu_init();
  switch (kind) {
    case FourierKernelKind::Portable:
      return PortableKernel;
    case FourierKernelKind::Avx2:
      return __builtin_cpu_supports("avx2") ? Avx2Kernel : nullptr;
    case FourierKernelKind::Avx512:
      return __builtin_cpu_supports("avx512f") ? Avx512Kernel : nullptr;
  }
  return nullptr;
}

FourierBlockKernel BestFourierKernel() {
  for (FourierKernelKind kind : {FourierKernelKind::Avx512, FourierKernelKind::Avx2}) {
    if (FourierBlockKernel kernel = FourierKernel(kind)) return kernel;
  }
  return PortableKernel;
}

}  // namespace zelka

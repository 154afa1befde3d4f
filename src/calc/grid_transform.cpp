#include "calc/grid_transform.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "model/large_page_allocator.h"

namespace zelka {

namespace {

// FFTW's planner is not reentrant: plans are made and destroyed one at a time.
std::mutex& PlannerMutex() {
  static std::mutex m;
  return m;
}

int TransformThreads() {
  static const int threads = [] {
    fftwf_init_threads();
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
  }();
  return threads;
}

struct CFree {
  void operator()(void* p) const { std::free(p); }
};

class C2RPlan {
 public:
  C2RPlan(int nx, int ny, int nz, fftwf_complex* in, float* out) {
    std::lock_guard<std::mutex> lock(PlannerMutex());
    fftwf_plan_with_nthreads(TransformThreads());
    // Rows of y are the fastest dimension, so the output is the map's order.
    plan_ = fftwf_plan_dft_c2r_3d(nz, nx, ny, in, out, FFTW_ESTIMATE);
  }
  C2RPlan(const C2RPlan&) = delete;
  C2RPlan& operator=(const C2RPlan&) = delete;
  ~C2RPlan() {
    if (plan_ == nullptr) return;
    std::lock_guard<std::mutex> lock(PlannerMutex());
    fftwf_destroy_plan(plan_);
  }
  bool valid() const { return plan_ != nullptr; }
  void Execute() { fftwf_execute(plan_); }

 private:
  fftwf_plan plan_ = nullptr;
};

}  // namespace

std::uint64_t GridTransformBytes(std::int64_t nx, std::int64_t ny, std::int64_t nz) {
  const auto rows = static_cast<std::uint64_t>(nx) * static_cast<std::uint64_t>(nz);
  const auto points = rows * static_cast<std::uint64_t>(ny);
  return rows * static_cast<std::uint64_t>(ny / 2 + 1) * sizeof(fftwf_complex) + points / 8 + 8;
}

GridTransformStatus SumTermsOnGrid(const Vec3i* hkl, const float* amp, const float* phase,
                                   std::size_t termCount, int nx, int ny, int nz, float* map,
                                   const CalcProgress& progress) {
  const std::size_t half = static_cast<std::size_t>(ny / 2 + 1);
  const std::size_t rows = static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz);
  const std::size_t points = rows * static_cast<std::size_t>(ny);
  // Zeroed by the system; the terms fill a few of its elements.
  std::vector<float, zelka::LargePageAllocator<float>> halfSpectrum;
  try {
    halfSpectrum.resize(2 * rows * half);
  } catch (const std::bad_alloc&) {
    return GridTransformStatus::NoMemory;
  }
  auto* coefficientData = reinterpret_cast<fftwf_complex*>(halfSpectrum.data());
  // One bit per element: set once a term has been placed there. calloc gives
  // pages the system zeroes on first touch, and only touched pages cost.
  std::unique_ptr<std::uint64_t[], CFree> placed(
      static_cast<std::uint64_t*>(std::calloc(points / 64 + 1, sizeof(std::uint64_t))));
  if (!placed) return GridTransformStatus::NoMemory;
  C2RPlan plan(nx, ny, nz, coefficientData, map);
  if (!plan.valid()) return GridTransformStatus::NoMemory;
  if (progress.Cancelled()) return GridTransformStatus::Cancelled;
  progress.Report(0.1);

  // With c the coefficient on element e, the real part of the sum is the
  // transform of G(e) = (conj(c_e) + c_-e) / 2, which is Hermitian: only the
  // half with y <= ny / 2 is stored. The terms are visited from the last, so
  // that the first to reach an element is the one that counts.
  fftwf_complex* g = coefficientData;
  const std::size_t Nx = static_cast<std::size_t>(nx), Ny = static_cast<std::size_t>(ny),
                    Nz = static_cast<std::size_t>(nz);
  for (std::size_t t = termCount; t-- > 0;) {
    const int h = hkl[t][0], k = hkl[t][1], l = hkl[t][2];
    if (std::abs(2 * h) > nx || std::abs(2 * k) > ny || std::abs(2 * l) > nz) continue;
    const std::size_t x = static_cast<std::size_t>((h + nx) % nx);
    const std::size_t y = static_cast<std::size_t>((k + ny) % ny);
    const std::size_t z = static_cast<std::size_t>((l + nz) % nz);
    const std::size_t e = (z * Nx + x) * Ny + y;
    std::uint64_t& word = placed[e / 64];
    const std::uint64_t bit = std::uint64_t{1} << (e % 64);
    if (word & bit) continue;
    word |= bit;
    const double a = amp[t], p = phase[t];
    const float re = static_cast<float>(a * std::cos(p)) * 0.5f;
    const float im = static_cast<float>(-a * std::sin(p)) * 0.5f;
    if (y < half) {
      fftwf_complex& v = g[(z * Nx + x) * half + y];
      v[0] += re;
      v[1] -= im;
    }
    const std::size_t ym = (Ny - y) % Ny;
    if (ym < half) {
      const std::size_t xm = (Nx - x) % Nx, zm = (Nz - z) % Nz;
      fftwf_complex& v = g[(zm * Nx + xm) * half + ym];
      v[0] += re;
      v[1] += im;
    }
  }
  placed.reset();
  if (progress.Cancelled()) return GridTransformStatus::Cancelled;
  progress.Report(0.3);
  plan.Execute();
  progress.Report(0.9);
  return GridTransformStatus::Done;
}

}  // namespace zelka

#include "calc/grid_transform.h"

#include <fftw3.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace zelka {

namespace {

// Blocks of rows the last pass of the transform is cut into.
constexpr std::ptrdiff_t RowBlocks = 32;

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

// One FFTW plan, made and destroyed under the planner lock. FFTW_ESTIMATE
// plans in a few milliseconds and leaves the buffer as it is, so plans can be
// made after the coefficients are placed; measuring would cost seconds for a
// one-off map.
class Plan {
 public:
  Plan() = default;
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;
  ~Plan() {
    if (plan_ == nullptr) return;
    std::lock_guard<std::mutex> lock(PlannerMutex());
    fftwf_destroy_plan(plan_);
  }

  /// Backward complex transforms of length n and stride `stride` over the
  /// loops `loops` (at most two), in place on `data`.
  bool MakeComplex(std::ptrdiff_t n, std::ptrdiff_t stride, const fftwf_iodim64* loops, int loopCount,
                   fftwf_complex* data) {
    std::lock_guard<std::mutex> lock(PlannerMutex());
    fftwf_plan_with_nthreads(TransformThreads());
    const fftwf_iodim64 dim{n, stride, stride};
    plan_ = fftwf_plan_guru64_dft(1, &dim, loopCount, loops, data, data, FFTW_BACKWARD,
                                  FFTW_ESTIMATE);
    return plan_ != nullptr;
  }

  /// Complex-to-real transforms of length n along `rows` rows, in place: row r
  /// reads n / 2 + 1 complex values at data[r * (n / 2 + 1)] and writes n
  /// floats at the same address.
  bool MakeRows(std::ptrdiff_t n, std::ptrdiff_t rows, fftwf_complex* data) {
    std::lock_guard<std::mutex> lock(PlannerMutex());
    fftwf_plan_with_nthreads(TransformThreads());
    const std::ptrdiff_t half = n / 2 + 1;
    const fftwf_iodim64 dim{n, 1, 1};
    const fftwf_iodim64 loop{rows, half, 2 * half};
    plan_ = fftwf_plan_guru64_dft_c2r(1, &dim, 1, &loop, data, reinterpret_cast<float*>(data),
                                      FFTW_ESTIMATE);
    return plan_ != nullptr;
  }

  void Execute() const {
    if (plan_ != nullptr) fftwf_execute(plan_);
  }

  /// A plan of MakeRows run on the rows from `data` on: the same count of
  /// rows, aligned as the rows it was made for.
  void ExecuteRows(fftwf_complex* data) const {
    if (plan_ != nullptr) fftwf_execute_dft_c2r(plan_, data, reinterpret_cast<float*>(data));
  }

 private:
  fftwf_plan plan_ = nullptr;
};

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// Gives `map` `count` zeros. A new buffer is asked for in 2 MB pages and
// mapped in one call: page faults of 4 kB pages would cost more than the
// transform itself on a fresh process.
// Mapping gigabytes takes seconds: it goes a slice at a time, and a Cancel
// between slices returns false with `map` empty.
bool PrepareBuffer(std::vector<float>& map, std::size_t count, const CalcProgress& progress) {
  if (map.capacity() < count) {
    std::vector<float>().swap(map);
    map.reserve(count);
    const std::size_t page = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(map.data()) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(map.data() + count) + page - 1) & ~(page - 1);
    // Advice only: where the system declines, the pages come one by one.
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    constexpr std::uintptr_t Slice = std::uintptr_t{128} << 20;
    for (std::uintptr_t at = begin; at < end; at += Slice) {
      if (progress.Cancelled()) {
        std::vector<float>().swap(map);
        return false;
      }
      madvise(reinterpret_cast<void*>(at), std::min(Slice, end - at), MADV_POPULATE_WRITE);
      progress.Report(0.1 * static_cast<double>(at - begin) / static_cast<double>(end - begin));
    }
  }
  map.assign(count, 0.0f);
  return true;
}

// The box of elements the terms inside the grid reach along one axis: index
// i and its mate -i for |i| <= extent. Size() and Coordinate() number the
// elements of the box for the placement bits; distinct elements get distinct
// coordinates (when the box wraps round the axis, the element's own).
struct AxisBox {
  int n = 0;        // points along the axis
  int extent = -1;  // largest |index|; -1 when no term is inside the grid
  bool Wraps() const { return 2 * extent + 1 >= n; }
  std::size_t Size() const { return Wraps() ? static_cast<std::size_t>(n) : 2 * extent + 1; }
  std::size_t Coordinate(int index) const {
    return Wraps() ? static_cast<std::size_t>((index + n) % n) : static_cast<std::size_t>(index + extent);
  }
};

bool InsideGrid(const Vec3i& h, int nx, int ny, int nz) {
  return std::abs(2 * h[0]) <= nx && std::abs(2 * h[1]) <= ny && std::abs(2 * h[2]) <= nz;
}

}  // namespace

std::uint64_t GridTransformBytes(std::int64_t nx, std::int64_t ny, std::int64_t nz) {
  const auto rows = static_cast<std::uint64_t>(nx) * static_cast<std::uint64_t>(nz);
  const auto points = rows * static_cast<std::uint64_t>(ny);
  const auto rowFloats = 2 * static_cast<std::uint64_t>(ny / 2 + 1);
  return rows * (rowFloats - static_cast<std::uint64_t>(ny)) * sizeof(float) + points / 8 + 8;
}

GridTransformStatus SumTermsOnGrid(const Vec3i* hkl, const float* amp, const float* phase,
                                   std::size_t termCount, int nx, int ny, int nz,
                                   std::vector<float>& map, const CalcProgress& progress) {
  if (progress.Cancelled()) return GridTransformStatus::Cancelled;
  const std::size_t Nx = static_cast<std::size_t>(nx), Ny = static_cast<std::size_t>(ny),
                    Nz = static_cast<std::size_t>(nz);
  const std::size_t half = Ny / 2 + 1;
  const std::size_t rows = Nx * Nz;
  const std::size_t points = rows * Ny;

  // The box the terms span, so that the placement marks and the transform
  // only cover what the terms reach.
  AxisBox bx{nx}, by{ny}, bz{nz};
  for (std::size_t t = 0; t < termCount; ++t) {
    if (!InsideGrid(hkl[t], nx, ny, nz)) continue;
    bx.extent = std::max(bx.extent, std::abs(hkl[t][0]));
    by.extent = std::max(by.extent, std::abs(hkl[t][1]));
    bz.extent = std::max(bz.extent, std::abs(hkl[t][2]));
  }
  std::vector<std::uint64_t> placed;
  try {
    // The half of the coefficients, in place of the map: rows of half complex
    // values, which the last transform turns into rows of 2 * half floats.
    if (!PrepareBuffer(map, rows * 2 * half, progress)) return GridTransformStatus::Cancelled;
    if (bx.extent >= 0) placed.assign((bx.Size() * by.Size() * bz.Size()) / 64 + 1, 0);
  } catch (const std::bad_alloc&) {
    return GridTransformStatus::NoMemory;
  }
  progress.Report(0.1);

  // With c the coefficient on element e, the real part of the sum is the
  // transform of G(e) = (conj(c_e) + c_-e) / 2, which is Hermitian: only the
  // half with y <= ny / 2 is stored. The terms are visited from the last, so
  // that the first to reach an element is the one that counts.
  auto* g = reinterpret_cast<fftwf_complex*>(map.data());
  for (std::size_t t = termCount; t-- > 0;) {
    const int h = hkl[t][0], k = hkl[t][1], l = hkl[t][2];
    if (!InsideGrid(hkl[t], nx, ny, nz)) continue;
    const std::size_t x = static_cast<std::size_t>((h + nx) % nx);
    const std::size_t y = static_cast<std::size_t>((k + ny) % ny);
    const std::size_t z = static_cast<std::size_t>((l + nz) % nz);
    const std::size_t bit = (bz.Coordinate(l) * bx.Size() + bx.Coordinate(h)) * by.Size() + by.Coordinate(k);
    std::uint64_t& word = placed[bit / 64];
    const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
    if (word & mask) continue;
    word |= mask;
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
  std::vector<std::uint64_t>().swap(placed);
  if (progress.Cancelled()) return GridTransformStatus::Cancelled;
  progress.Report(0.3);

  // The 3-d transform as three passes of 1-d transforms: along z only for the
  // (x, y) columns the terms reach, along x only for the y the terms reach,
  // then complex-to-real along every row of y. The columns skipped hold
  // zeros, whose transform is zero.
  if (bx.extent >= 0) {
    const auto H = static_cast<std::ptrdiff_t>(half), X = static_cast<std::ptrdiff_t>(nx);
    const std::ptrdiff_t ys = by.extent + 1;
    // Along z: x from 0 to extent and from nx - extent, or every x.
    Plan alongZLow, alongZHigh, alongX, alongY;
    const std::ptrdiff_t xLow = bx.Wraps() ? X : bx.extent + 1;
    const std::ptrdiff_t xHigh = bx.Wraps() ? 0 : bx.extent;
    bool made = true;
    const fftwf_iodim64 lowLoops[2] = {{xLow, H, H}, {ys, 1, 1}};
    made = made && alongZLow.MakeComplex(nz, X * H, lowLoops, 2, g);
    if (xHigh > 0) {
      const fftwf_iodim64 highLoops[2] = {{xHigh, H, H}, {ys, 1, 1}};
      made = made && alongZHigh.MakeComplex(nz, X * H, highLoops, 2, g + (X - xHigh) * H);
    }
    const fftwf_iodim64 xLoops[2] = {{nz, X * H, X * H}, {ys, 1, 1}};
    made = made && alongX.MakeComplex(nx, H, xLoops, 2, g);
    // The last pass touches every row and takes longest: it runs in blocks of
    // rows, a multiple of 8 rows apart so that each block keeps the alignment
    // of the first, and a Cancel is seen between the blocks.
    const auto allRows = static_cast<std::ptrdiff_t>(rows);
    const std::ptrdiff_t block = std::max<std::ptrdiff_t>(8, (allRows / RowBlocks + 7) / 8 * 8);
    const std::ptrdiff_t fullBlocks = allRows / block, lastRows = allRows % block;
    Plan alongYLast;
    made = made && (fullBlocks == 0 || alongY.MakeRows(ny, block, g));
    made = made && (lastRows == 0 || alongYLast.MakeRows(ny, lastRows, g + fullBlocks * block * H));
    if (!made) return GridTransformStatus::NoMemory;
    for (Plan* pass : {&alongZLow, &alongZHigh, &alongX}) {
      if (progress.Cancelled()) return GridTransformStatus::Cancelled;
      pass->Execute();
    }
    progress.Report(0.45);
    for (std::ptrdiff_t b = 0; b <= fullBlocks; ++b) {
      if (progress.Cancelled()) return GridTransformStatus::Cancelled;
      if (b < fullBlocks) alongY.ExecuteRows(g + b * block * H);
      else if (lastRows > 0) alongYLast.ExecuteRows(g + b * block * H);
      progress.Report(0.45 + 0.35 * static_cast<double>(b + 1) / static_cast<double>(fullBlocks + 1));
    }
  }
  if (progress.Cancelled()) return GridTransformStatus::Cancelled;
  progress.Report(0.8);

  // Rows of 2 * half floats closed up to rows of ny: each row moves towards
  // the front, never over a row not yet moved.
  float* values = map.data();
  const std::size_t stride = 2 * half;
  for (std::size_t r = 1; r < rows; ++r) std::memmove(values + r * Ny, values + r * stride, Ny * sizeof(float));
  map.resize(points);
  if (progress.Cancelled()) return GridTransformStatus::Cancelled;
  progress.Report(0.9);
  return GridTransformStatus::Done;
}

}  // namespace zelka

#include "calc/minimum_function_kernel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>

#include "calc/task_pool.h"

namespace zelka {

namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int Mod(std::int64_t v, int n) {
  const auto r = static_cast<int>(v % n);
  return r < 0 ? r + n : r;
}

/// Per output axis e the look-up index g_e = (sum_j coef[e][j] i_j + offset[e]) mod N_e.
struct AxisMap {
  int coef[3][3];
  std::int64_t offset[3];
};

/// How every operation finds its look-up point.
struct Lookup {
  std::vector<AxisMap> linear;       // operations whose index is linear in i
  std::vector<ExactOperation> exact;  // the others, evaluated point by point
  std::vector<bool> isLinear;        // per operation in order
};

// Rows next to each other read neighbouring values for an operation that turns
// y into another axis; a chunk of them is taken one operation at a time so that
// those values are still in the cache.
constexpr int RowsPerChunk = 16;

/// Runs rows [0, rows) in chunks over the cores; false when cancelled.
bool ForEachRowChunk(int rows, const CalcProgress& progress,
                     const std::function<void(int, int)>& task) {
  const int chunks = (rows + RowsPerChunk - 1) / RowsPerChunk;
  std::atomic<int> rowsDone{0};
  return ForEachTask(
             chunks, progress.cancel,
             [&](int k, int) {
               const int first = k * RowsPerChunk;
               const int last = std::min(rows, first + RowsPerChunk);
               task(first, last);
               rowsDone += last - first;
             },
             [&](int) { progress.Report(static_cast<double>(rowsDone.load()) / rows); }) &&
         !progress.Cancelled();
}

/// out[0 .. ny) = min(out, the values the map sends row (ix, iz) to).
/// Along y the look-up point moves by a fixed step per axis; the row is cut
/// where an axis wraps, and within a piece the source is a fixed stride apart.
__attribute__((target_clones("avx2", "default"), optimize("O3"))) void MinimumAlongRow(
    const FlatGrid& g, const AxisMap& a, int ix, int iz, float* out) {
  const int n[3] = {g.nx, g.ny, g.nz};
  const std::int64_t plane = static_cast<std::int64_t>(g.nx) * g.ny;
  int at[3];
  int step[3];
  for (int e = 0; e < 3; ++e) {
    at[e] = Mod(static_cast<std::int64_t>(a.coef[e][0]) * ix +
                    static_cast<std::int64_t>(a.coef[e][2]) * iz + a.offset[e],
                n[e]);
    step[e] = a.coef[e][1] % n[e];  // within (-n, n), with its sign
  }
  const std::int64_t stride =
      static_cast<std::int64_t>(step[2]) * plane + static_cast<std::int64_t>(step[0]) * g.ny + step[1];
  int y = 0;
  while (y < g.ny) {
    // Steps until some axis passes an end of the cell.
    int run = g.ny - y;
    for (int e = 0; e < 3; ++e) {
      if (step[e] > 0) run = std::min(run, (n[e] - 1 - at[e]) / step[e] + 1);
      if (step[e] < 0) run = std::min(run, at[e] / -step[e] + 1);
    }
    const float* src = g.values + static_cast<std::int64_t>(at[2]) * plane +
                       static_cast<std::int64_t>(at[0]) * g.ny + at[1];
    float* dst = out + y;
    if (stride == 1) {
      for (int j = 0; j < run; ++j) dst[j] = src[j] < dst[j] ? src[j] : dst[j];
    } else {
      for (int j = 0; j < run; ++j) {
        const float v = src[static_cast<std::int64_t>(j) * stride];
        dst[j] = v < dst[j] ? v : dst[j];
      }
    }
    for (int e = 0; e < 3; ++e) at[e] = Mod(at[e] + static_cast<std::int64_t>(step[e]) * run, n[e]);
    y += run;
  }
}

// GCC's and clang's 128-bit integer; __extension__ keeps -Wpedantic quiet.
__extension__ typedef __int128 Int128;

/// floor(N_e d_e) mod N_e for N d = i - R i - N t, in exact integer arithmetic
/// with the common denominator 24 nx ny nz.
int ExactIndex(const ExactOperation& op, const int* n, const int* i, int e) {
  const Int128 q = static_cast<Int128>(24) * n[0] * n[1] * n[2];
  Int128 num = static_cast<Int128>(i[e]) * q;
  for (int j = 0; j < 3; ++j) num -= static_cast<Int128>(op.r[e][j]) * i[j] * n[e] * (q / n[j]);
  num -= static_cast<Int128>(n[e]) * op.t24[e] * (q / 24);
  Int128 f = num / q;
  if (num % q != 0 && num < 0) f -= 1;
  const Int128 r = f % n[e];
  return static_cast<int>(r < 0 ? r + n[e] : r);
}

bool RunMinimum(const FlatGrid& in, const std::vector<AxisMap>& maps,
                const std::vector<ExactOperation>& pointwise, float cap, float* out,
                const CalcProgress& progress) {
  const int n[3] = {in.nx, in.ny, in.nz};
  const std::size_t plane = static_cast<std::size_t>(in.nx) * in.ny;
  return ForEachRowChunk(in.nz * in.nx, progress, [&](int first, int last) {
    float* chunk = out + static_cast<std::size_t>(first) * in.ny;
    std::fill(chunk, chunk + static_cast<std::size_t>(last - first) * in.ny, cap);
    // Every point meets the operations in their order, as the definition reads.
    for (const AxisMap& a : maps) {
      for (int row = first; row < last; ++row)
        MinimumAlongRow(in, a, row % in.nx, row / in.nx, out + static_cast<std::size_t>(row) * in.ny);
    }
    for (const ExactOperation& op : pointwise) {
      for (int row = first; row < last; ++row) {
        const int iz = row / in.nx, ix = row % in.nx;
        float* dst = out + static_cast<std::size_t>(row) * in.ny;
        for (int iy = 0; iy < in.ny; ++iy) {
          const int i[3] = {ix, iy, iz};
          const int gx = ExactIndex(op, n, i, 0), gy = ExactIndex(op, n, i, 1),
                    gz = ExactIndex(op, n, i, 2);
          const float v = in.values[gz * plane + static_cast<std::size_t>(gx) * in.ny + gy];
          dst[iy] = v < dst[iy] ? v : dst[iy];
        }
      }
    }
  });
}

}  // namespace

bool SymmetryMinimumOnGrid(const FlatGrid& in, const std::vector<ExactOperation>& ops, float cap,
                           float* out, const CalcProgress& progress) {
  const int n[3] = {in.nx, in.ny, in.nz};
  std::vector<AxisMap> maps;
  std::vector<ExactOperation> pointwise;
  for (std::size_t k = 1; k < ops.size(); ++k) {
    const ExactOperation& op = ops[k];
    // N_e d_e = i_e - sum_j R_ej i_j N_e / N_j - N_e t_e is an integer plus
    // -N_e t_e when every axis the rotation mixes in has the same N.
    bool linear = true;
    AxisMap a{};
    for (int e = 0; e < 3; ++e) {
      for (int j = 0; j < 3; ++j) {
        if (j != e && op.r[e][j] != 0 && n[j] != n[e]) linear = false;
        a.coef[e][j] = (e == j ? 1 : 0) - op.r[e][j];
      }
      a.offset[e] = FloorDiv(-static_cast<std::int64_t>(n[e]) * op.t24[e], 24);
    }
    if (linear) {
      maps.push_back(a);
    } else {
      pointwise.push_back(op);
    }
  }
  // Mixed lists would change the order in which equal values are met; keep
  // the order of the operations by going point by point for all of them then.
  if (!pointwise.empty()) {
    pointwise.assign(ops.begin() + (ops.empty() ? 0 : 1), ops.end());
    maps.clear();
  }
  return RunMinimum(in, maps, pointwise, cap, out, progress);
}

bool ImageMinimumOnGrid(const FlatGrid& in, const std::vector<ExactOperation>& ops,
                        const std::array<double, 3>& x0, float cap, float* out,
                        const CalcProgress& progress) {
  const int n[3] = {in.nx, in.ny, in.nz};
  std::vector<AxisMap> maps;
  for (const ExactOperation& op : ops) {
    AxisMap a{};
    for (int e = 0; e < 3; ++e) {
      double u = op.t[e];
      for (int j = 0; j < 3; ++j) u += op.r[e][j] * x0[j];
      u -= std::floor(u);
      a.coef[e][e] = 1;
      const double g = std::floor(1e-6 - static_cast<double>(n[e]) * u);
      a.offset[e] = std::isfinite(g) ? Mod(static_cast<std::int64_t>(g), n[e]) : 0;
    }
    maps.push_back(a);
  }
  return RunMinimum(in, maps, {}, cap, out, progress);
}

}  // namespace zelka

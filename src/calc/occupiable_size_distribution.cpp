#include "calc/occupiable_size_distribution.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "calc/task_pool.h"

namespace zelka {

namespace {

/// Grid points per block edge of the centre index.
constexpr int BlockEdge = 8;

/// The sphere centres (grid points with room for the probe) by blocks of the
/// grid, each block's centres by falling clearance.
struct CentreBlocks {
  int blocks[3] = {1, 1, 1};
  std::vector<std::uint32_t> start;   ///< per block, into `points`
  std::vector<std::uint32_t> points;  ///< grid indices
  std::vector<float> largest;         ///< per block, its largest clearance (-1: none)
  double reachBeyondCentre = 0;       ///< A from a block's middle to its farthest corner
};

CentreBlocks IndexCentres(const ClearanceGrid& grid, const Mat3d& M, double probeRadius) {
  CentreBlocks b;
  const int* n = grid.n;
  for (int e = 0; e < 3; ++e) b.blocks[e] = (n[e] + BlockEdge - 1) / BlockEdge;
  const std::size_t count = static_cast<std::size_t>(b.blocks[0]) * b.blocks[1] * b.blocks[2];
  auto blockOf = [&](int x, int y, int z) {
    return (static_cast<std::size_t>(z / BlockEdge) * b.blocks[1] + y / BlockEdge) * b.blocks[0] +
           x / BlockEdge;
  };
  b.start.assign(count + 1, 0);
  for (int z = 0; z < n[2]; ++z)
    for (int y = 0; y < n[1]; ++y)
      for (int x = 0; x < n[0]; ++x)
        if (grid.clearance[grid.Index(x, y, z)] >= probeRadius) ++b.start[blockOf(x, y, z) + 1];
  for (std::size_t k = 0; k < count; ++k) b.start[k + 1] += b.start[k];
  b.points.resize(b.start[count]);
  std::vector<std::uint32_t> fill(b.start.begin(), b.start.end() - 1);
  for (int z = 0; z < n[2]; ++z)
    for (int y = 0; y < n[1]; ++y)
      for (int x = 0; x < n[0]; ++x) {
        const std::size_t i = grid.Index(x, y, z);
        if (grid.clearance[i] >= probeRadius)
          b.points[fill[blockOf(x, y, z)]++] = static_cast<std::uint32_t>(i);
      }
  b.largest.assign(count, -1.0f);
  for (std::size_t k = 0; k < count; ++k) {
    auto first = b.points.begin() + b.start[k], last = b.points.begin() + b.start[k + 1];
    std::sort(first, last, [&](std::uint32_t p, std::uint32_t q) {
      return grid.clearance[p] != grid.clearance[q] ? grid.clearance[p] > grid.clearance[q] : p < q;
    });
    if (first != last) b.largest[k] = grid.clearance[*first];
  }
  // half the longest diagonal of a block, plus a step for the partial last blocks
  for (int s0 : {-1, 1})
    for (int s1 : {-1, 1}) {
      const double f[3] = {0.5 * BlockEdge / n[0], 0.5 * s0 * BlockEdge / n[1],
                           0.5 * s1 * BlockEdge / n[2]};
      double l2 = 0;
      for (int r = 0; r < 3; ++r) {
        const double c = M[r][0] * f[0] + M[r][1] * f[1] + M[r][2] * f[2];
        l2 += c * c;
      }
      b.reachBeyondCentre = std::max(b.reachBeyondCentre, std::sqrt(l2));
    }
  return b;
}

int FloorDiv(int a, int n) { return a >= 0 ? a / n : -((-a + n - 1) / n); }

}  // namespace

std::vector<double> OccupiableSizeDistribution(const ClearanceGrid& grid, const Mat3d& M,
                                               const std::vector<std::int32_t>& coveredBy,
                                               double probeRadius, const SizeSampling& sampling) {
  std::vector<std::uint32_t> occupiable;
  for (std::size_t i = 0; i < coveredBy.size(); ++i)
    if (coveredBy[i] >= 0) occupiable.push_back(static_cast<std::uint32_t>(i));
  if (occupiable.empty() || sampling.samples <= 0) return {};
  const CentreBlocks blocks = IndexCentres(grid, M, probeRadius);
  float top = 0;
  for (float c : blocks.largest) top = std::max(top, c);
  const int* n = grid.n;
  const Mat3d F = Inverse(M);
  double spacing[3];
  for (int e = 0; e < 3; ++e) spacing[e] = 1 / std::hypot(F[e][0], F[e][1], F[e][2]);
  const double reach = top + blocks.reachBeyondCentre;

  // The largest radius among centres p with |q - p| <= clearance(p).
  auto largestContaining = [&](std::size_t q) {
    const Vec3d fq = grid.Fraction(q);
    double best = grid.clearance[q] >= probeRadius ? grid.clearance[q] : 0;
    // per axis, the blocks (index in the cell, cell shift) within reach
    std::vector<std::pair<int, int>> near[3];
    for (int e = 0; e < 3; ++e) {
      const double extent = reach / spacing[e] * n[e];  // in grid steps
      const double at = fq[e] * n[e];
      const int from = static_cast<int>(std::floor(at - extent)) - 1;
      const int to = static_cast<int>(std::ceil(at + extent)) + 1;
      for (int cellShift = FloorDiv(from, n[e]); cellShift <= FloorDiv(to, n[e]); ++cellShift)
        for (int w = 0; w < blocks.blocks[e]; ++w) {
          const int first = cellShift * n[e] + w * BlockEdge;
          const int last = cellShift * n[e] + std::min(n[e], (w + 1) * BlockEdge) - 1;
          if (last >= from && first <= to) near[e].emplace_back(w, cellShift);
        }
    }
    for (const auto& [w2, s2] : near[2])
      for (const auto& [w1, s1] : near[1])
        for (const auto& [w0, s0] : near[0]) {
          const int wrapped[3] = {w0, w1, w2};
          const int shift[3] = {s0, s1, s2};
          const std::size_t k =
              (static_cast<std::size_t>(wrapped[2]) * blocks.blocks[1] + wrapped[1]) * blocks.blocks[0] +
              wrapped[0];
          const float largest = blocks.largest[k];
          if (largest <= best) continue;
          double middle[3];
          for (int e = 0; e < 3; ++e) {
            const int lastStep = std::min(n[e], (wrapped[e] + 1) * BlockEdge);
            middle[e] = shift[e] + 0.5 * (wrapped[e] * BlockEdge + lastStep - 1) / n[e] - fq[e];
          }
          double l2 = 0;
          for (int r = 0; r < 3; ++r) {
            const double c = M[r][0] * middle[0] + M[r][1] * middle[1] + M[r][2] * middle[2];
            l2 += c * c;
          }
          const double nearest = std::sqrt(l2) - blocks.reachBeyondCentre;
          if (nearest > largest) continue;
          for (std::uint32_t j = blocks.start[k]; j < blocks.start[k + 1]; ++j) {
            const std::uint32_t p = blocks.points[j];
            const double c = grid.clearance[p];
            if (c <= best || c < nearest) break;
            const Vec3d fp = grid.Fraction(p);
            double d[3];
            for (int e = 0; e < 3; ++e) d[e] = fp[e] + shift[e] - fq[e];
            double dist2 = 0;
            for (int r = 0; r < 3; ++r) {
              const double x = M[r][0] * d[0] + M[r][1] * d[1] + M[r][2] * d[2];
              dist2 += x * x;
            }
            if (dist2 <= c * c) {
              best = c;
              break;
            }
          }
        }
    return best;
  };

  constexpr int Chunk = 500;
  const int chunks = (sampling.samples + Chunk - 1) / Chunk;
  const std::size_t bins =
      static_cast<std::size_t>(std::floor(2 * std::max<double>(top, probeRadius) / sampling.binWidth)) + 1;
  std::vector<std::vector<std::uint32_t>> counts(chunks, std::vector<std::uint32_t>(bins, 0));
  RunChunks(static_cast<std::size_t>(chunks), sampling.threads, [&](std::size_t chunk) {
    std::mt19937_64 random(sampling.seed + 0x9E3779B97F4A7C15ull * (chunk + 1));
    std::uniform_int_distribution<std::size_t> pick(0, occupiable.size() - 1);
    const int count = std::min(Chunk, sampling.samples - static_cast<int>(chunk) * Chunk);
    for (int s = 0; s < count; ++s) {
      const double radius = std::max(largestContaining(occupiable[pick(random)]), probeRadius);
      const std::size_t bin =
          std::min(bins - 1, static_cast<std::size_t>(2 * radius / sampling.binWidth));
      ++counts[chunk][bin];
    }
  });
  std::vector<double> shares(bins, 0.0);
  for (const auto& c : counts)
    for (std::size_t k = 0; k < bins; ++k) shares[k] += c[k];
  for (double& s : shares) s /= sampling.samples;
  while (!shares.empty() && shares.back() == 0) shares.pop_back();
  return shares;
}

}  // namespace zelka

/*
 * Replaces a grid map's values with its symmetry or image minimum function. The kernel writes into
 * a fresh buffer, and values, kind, image centre and statistics change only once it finishes, so a
 * cancelled run leaves the map as it was. ExactOperations turns the operations into integer
 * rotations and translations in 24ths for the kernel.
 */
#include "calc/minimum_function.h"

#include "calc/map_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "calc/minimum_function_kernel.h"

namespace zelka {

namespace {

std::vector<ExactOperation> ExactOperations(const std::vector<SymOp>& symOps) {
  // At most MaxSymOps operations are passed on; an empty list still yields one operation, set to
  // the identity below.
  const std::size_t n = std::clamp<std::size_t>(symOps.size(), 1, MaxSymOps);
  std::vector<ExactOperation> ops(n);
  for (std::size_t k = 0; k < std::min(n, symOps.size()); ++k) {
    for (int e = 0; e < 3; ++e) {
      for (int j = 0; j < 3; ++j)
        ops[k].r[e][j] = static_cast<int>(std::lround(symOps[k].rotation[e][j]));
      // Translations are whole multiples of 1/24 (of 1/12 in every group).
      ops[k].t24[e] = static_cast<int>(std::lround(static_cast<double>(symOps[k].translation[e]) * 24));
      ops[k].t[e] = static_cast<double>(symOps[k].translation[e]);
    }
  }
  if (symOps.empty()) ops[0].r = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  return ops;
}

}  // namespace

Status CalcMinimumFunction(GridMap& grid, const std::vector<SymOp>& ops, MinimumFunction kind,
                        const Vec3f& centre, const CalcProgress& progress) {
  const int imageMode = kind == MinimumFunction::Image ? 1 : 0;
  const float x0 = centre[0], y0 = centre[1], z0 = centre[2];
  if (!grid.HoldsMap()) return Failure{"no grid map to take a minimum function of"};
  // A separate output buffer lets the kernel keep reading the original values while it writes.
  std::vector<float> fresh(grid.values.size());
  const FlatGrid in{grid.values.data(), grid.nx, grid.ny, grid.nz};
  const std::vector<ExactOperation> exact = ExactOperations(ops);
  const bool done =
      imageMode ? ImageMinimumOnGrid(in, exact, {x0, y0, z0}, grid.maxValue, fresh.data(), progress)
                : SymmetryMinimumOnGrid(in, exact, grid.maxValue, fresh.data(), progress);
  if (!done) return Cancellation();
  grid.values = std::move(fresh);
  grid.kind = MapKind::MinimumFunction;
  grid.imageMinimum = imageMode != 0;
  grid.imageAtom = {x0, y0, z0};
  // Statistics are recomputed from the new values, not kept from the map they came from.
  grid.statistics = ComputeMapStatistics(grid);
  return {};
}

}  // namespace zelka

#include "calc/minimum_function.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "calc/minimum_function_kernel.h"

namespace {

std::vector<ExactOperation> ExactOperations(const MapModel& model) {
  const int n = std::clamp(model.symCount, 1, MaxSymOps);
  std::vector<ExactOperation> ops(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    for (int e = 0; e < 3; ++e) {
      for (int j = 0; j < 3; ++j) ops[k].r[e][j] = static_cast<int>(std::lround(model.symRotations[k][e][j]));
      // Translations are whole multiples of 1/24 (of 1/12 in every group).
      ops[k].t24[e] = static_cast<int>(std::lround(static_cast<double>(model.symTranslations[k][e]) * 24));
      ops[k].t[e] = static_cast<double>(model.symTranslations[k][e]);
    }
  }
  return ops;
}

}  // namespace

int CalcMinimumFunction(MapModel& model, int imageMode, float x0, float y0, float z0,
                        const CalcProgress& progress) {
  if (!model.HoldsGridMap()) return 0;
  const int nx = model.gridNx, ny = model.gridNy, nz = model.gridNz;
  const std::size_t plane = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  std::vector<float> in;
  in.reserve(plane * static_cast<std::size_t>(nz));
  for (const auto& section : model.gridSections) in.insert(in.end(), section.begin(), section.end());
  std::vector<float> out(in.size());
  const FlatGrid grid{in.data(), nx, ny, nz};
  const std::vector<ExactOperation> ops = ExactOperations(model);
  const bool done =
      imageMode ? ImageMinimumOnGrid(grid, ops, {x0, y0, z0}, model.gridMax, out.data(), progress)
                : SymmetryMinimumOnGrid(grid, ops, model.gridMax, out.data(), progress);
  if (!done) return 0;
  for (int z = 0; z < nz; ++z) {
    const auto first = out.begin() + static_cast<std::ptrdiff_t>(z * plane);
    model.gridSections[static_cast<std::size_t>(z)].assign(first, first + static_cast<std::ptrdiff_t>(plane));
  }
  model.isPatterson = 0;
  return 1;
}

#include "calc/map_peaks.h"

#include <algorithm>

#include "calc/model_crystal.h"

namespace zelka {

PeakList FindMapPeaks(const MapModel& model, const AtomList& atoms,
                      const PeakSearchOptions& options) {
  if (!model.HoldsGridMap() || !model.cellIsValid) return {};
  // The sections are separate arrays: gather them into one for the search.
  const std::size_t section = static_cast<std::size_t>(model.gridNx) * model.gridNy;
  std::vector<float> values(section * model.gridNz);
  for (int z = 0; z < model.gridNz; ++z) {
    std::copy(model.gridSections[z].begin(), model.gridSections[z].end(),
              values.begin() + static_cast<std::ptrdiff_t>(section) * z);
  }
  PeriodicGrid grid;
  grid.data = values.data();
  grid.nx = model.gridNx;
  grid.ny = model.gridNy;
  grid.nz = model.gridNz;
  grid.strideX = model.gridNy;
  grid.strideY = 1;
  grid.strideZ = static_cast<std::ptrdiff_t>(section);
  return FindPeaks(grid, LatticeOf(model), SymOpsOf(model), SitesOf(atoms), options);
}

}  // namespace zelka

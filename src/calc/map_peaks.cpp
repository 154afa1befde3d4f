/*
 * Wraps the model's grid-map buffer in a PeriodicGrid view and hands it, with the model's lattice,
 * operations and atom sites, to FindPeaks.
 */
#include "calc/map_peaks.h"

#include "calc/model_crystal.h"

namespace zelka {

PeakList FindMapPeaks(const MapModel& model, const AtomList& atoms,
                      const PeakSearchOptions& options) {
  const GridMap& map = model.grid;
  if (!map.HoldsMap() || !model.crystal.cellIsValid()) return {};
  // One buffer, y fastest: (z * nx + x) * ny + y.
  PeriodicGrid grid;
  // The view points into map.values and owns nothing, so the map must outlive the search.
  grid.data = map.values.data();
  grid.nx = map.nx;
  grid.ny = map.ny;
  grid.nz = map.nz;
  grid.strideX = map.ny;
  grid.strideY = 1;
  grid.strideZ = static_cast<std::ptrdiff_t>(map.SectionSize());
  return FindPeaks(grid, LatticeOf(model), SymOpsOf(model), SitesOf(atoms), options);
}

}  // namespace zelka

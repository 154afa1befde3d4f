#include "core/pore_sizes.h"

#include <new>
#include <utility>

#include "calc/sphere_grid_map.h"
#include "files/pore_size_writer.h"

namespace zelka {

namespace {

Result<PoreSizes> Calculate(const MapModel& model, const AtomList& atoms,
                            const PoreSizeRequest& request, const CalcProgress& progress) {
  PoreSizes sizes;
  if (!request.spheres) {
    Result<PoreSizeResult> run = SamplePoreSizes(request.sampling, model, progress);
    if (!run) return run.failure();
    sizes.run = std::move(*run);
    return sizes;
  }
  Result<HardSphereMap> map = CalcHardSphereMap(model.crystal, atoms, request.sphereOptions);
  if (!map) return map.failure();
  if (progress.Cancelled()) return Cancellation();
  sizes.largestCavity = map->largestDiameter;
  MapModel spheres;
  spheres.crystal = model.crystal;
  spheres.grid = std::move(map->grid);
  PoreSizeInputs inputs = request.sampling;
  inputs.level = SphereOccupiedLevel;
  Result<PoreSizeResult> run = SamplePoreSizes(inputs, spheres, progress);
  if (!run) return run.failure();
  sizes.run = std::move(*run);
  return sizes;
}

}  // namespace

Result<PoreSizes> CalculatePoreSizes(const MapModel& model, const AtomList& atoms,
                                     const PoreSizeRequest& request,
                                     const CalcProgress& progress) {
  try {
    return Calculate(model, atoms, request, progress);
  } catch (const std::bad_alloc&) {
    return Failure{"not enough memory for the pore-size run"};
  }
}

Status SavePoreSizes(const PoreSizes& sizes, const std::string& path) {
  return WritePoreSizeTable(TableOf(sizes.run), path);
}

}  // namespace zelka

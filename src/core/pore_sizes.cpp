/*
 * Runs the pore-size sampling either on the model's own density or on a hard-sphere map made from
 * the atoms, and saves the outcome as a table. CalculatePoreSizes wraps the run so that running
 * out of memory becomes a failure. DataOf turns a finished run into the data table that the second
 * SavePoreSizes writes, and PoreSizeLayoutOfName chooses between the layouts by file name.
 */
#include "core/pore_sizes.h"

#include <cctype>
#include <new>
#include <ostream>
#include <utility>

#include "calc/sphere_grid_map.h"
#include "files/pore_size_writer.h"
#include "files/safe_file.h"

namespace zelka {

namespace {

Result<PoreSizes> Calculate(const MapModel& model, const AtomList& atoms,
                            const PoreSizeRequest& request, const CalcProgress& progress) {
  PoreSizes sizes;
  // On the density path, the model's own map is sampled at the level given in request.sampling.
  if (!request.spheres) {
    Result<PoreSizeResult> run = SamplePoreSizes(request.sampling, model, progress);
    if (!run) return run.failure();
    sizes.run = std::move(*run);
    return sizes;
  }
  Result<HardSphereMap> map = CalcHardSphereMap(model.crystal, atoms, request.sphereOptions);
  if (!map) return map.failure();
  // Cancellation is checked between building the sphere map and sampling it.
  if (progress.Cancelled()) return Cancellation();
  sizes.largestCavity = map->largestDiameter;
  // A separate model holds only the crystal and the hard-sphere grid, so the caller's map is left
  // as it was. Its level is fixed at SphereOccupiedLevel, replacing the one requested.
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

PoreSizeData DataOf(const PoreSizes& sizes, double binWidth, std::vector<std::string> notes) {
  PoreSizeData data;
  data.notes = std::move(notes);
  data.seed = sizes.run.usedSeed;
  data.porosity = sizes.run.porosity;
  data.largestSphere = sizes.run.LargestSphereDiameter();
  data.largestCavity = sizes.largestCavity;
  data.binWidth = binWidth;
  data.volumePercent = PoreSizeDistribution(sizes.run, binWidth);
  return data;
}

PoreSizeLayout PoreSizeLayoutOfName(const std::string& path) {
  if (path.size() < 4) return PoreSizeLayout::Data;
  std::string ending = path.substr(path.size() - 4);
  // The ending is lowered, so RUN.PSD also picks the original layout; names under four characters
  // give the data table.
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".psd" ? PoreSizeLayout::Original : PoreSizeLayout::Data;
}

Status SavePoreSizes(const PoreSizeData& data, const std::string& path) {
  const std::string text = PoreSizeDataText(data);
  return SaveFile(path, [&text](std::ostream& out) {
    return static_cast<bool>(out.write(text.data(), static_cast<std::streamsize>(text.size())));
  });
}

}  // namespace zelka

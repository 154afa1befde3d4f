// Time of one grid-map calculation (symmetry expansion, placement, FFT and
// extraction) for a real reflection file, per grid point.
#include <benchmark/benchmark.h>

#include <string>

#include "calc/grid_map.h"
#include "calc/map_request.h"
#include "core/structure_loading.h"

namespace zelka {

namespace {

// The P 21/c copper complex: 7.85 x 13.71 x 13.27 A, 3102 reflections.
bool LoadCopperComplex(MapModel& model) {
  const std::string dir = std::string(ZELKA_TEST_DATA) + "/cod2004924_P21c/";
  AtomList atoms;
  return LoadStructure({dir + "structure.cif", 0, dir + "calculated.fcf"}, model, atoms).ok() &&
         model.reflections.count() > 0;
}

void BM_RequestMap(benchmark::State& state) {
  MapModel model;
  if (!LoadCopperComplex(model)) {
    state.SkipWithError("test data not found");
    return;
  }
  model.grid.step = static_cast<float>(state.range(0)) / 1000.0f;
  for (auto _ : state) {
    if (const Status made = RequestMap(model, {MapCoefficient::Fobs}); !made) {
      state.SkipWithError(made.reason().c_str());
      return;
    }
    benchmark::DoNotOptimize(model.grid.maxValue);
  }
  const double points = static_cast<double>(model.grid.nx) * model.grid.ny * model.grid.nz;
  state.counters["points"] = points;
  state.counters["terms"] = model.terms.count();
  // Seconds per grid point (shown in ns by the reporter's unit prefixes).
  state.counters["per_point"] = benchmark::Counter(
      points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Spacing in thousandths of an Angstrom.
BENCHMARK(BM_RequestMap)->Arg(150)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace zelka

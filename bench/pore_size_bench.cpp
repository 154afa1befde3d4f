// Pore-size sampling with the fast and the plain search on a real framework
// map, and the minimum functions, on grids of 0.2 A.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>

#include "calc/grid_map.h"
#include "calc/map_request.h"
#include "calc/minimum_function.h"
#include "calc/pore_size.h"
#include "core/structure_loading.h"

namespace zelka {

namespace {

constexpr float BenchLevel = 1;  // about 85 % of silicalite-1's grid points are then empty
constexpr int FullPoints = 100000;
constexpr int PlainPoints = 300;  // the plain scan takes minutes for the full count
constexpr std::uint32_t BenchSeed = 20240601;

/// The map of a framework from tests/data/porous, loaded once per kind.
const MapModel& Framework(const std::string& name, bool patterson) {
  static std::map<std::string, MapModel> cache;
  const std::string key = name + (patterson ? " P" : " F");
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  MapModel& model = cache[key];
  AtomList atoms;
  const std::string base = std::string(ZELKA_TEST_DATA) + "/porous/" + name;
  if (!LoadStructure({base + ".cif", 0, base + ".calculated.fcf"}, model, atoms)) return model;
  model.grid.step = 0.2f;
  const Status made =
      RequestMap(model, {MapCoefficient::Fcalc, patterson ? MapKind::Patterson : MapKind::Fourier});
  if (!made) std::fprintf(stderr, "%s\n", made.reason().c_str());
  return model;
}

/// Processor time of this process: the sampling runs on one thread, and the
/// shared machines' load would blur wall-clock ratios.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double SampleSeconds(const MapModel& model, int points, PoreSearch search, PoreSizeResult& run) {
  PoreSizeInputs inputs;
  inputs.level = BenchLevel;
  inputs.points = points;
  inputs.seed = BenchSeed;
  inputs.search = search;
  const double start = CpuSeconds();
  Result<PoreSizeResult> sampled = SamplePoreSizes(inputs, model);
  const double seconds = CpuSeconds() - start;
  run = sampled ? std::move(*sampled) : PoreSizeResult{};
  return seconds;
}

void BM_PoreSizeFast(benchmark::State& state) {
  const MapModel& model = Framework("MFI_SI", false);
  if (!model.grid.calculated) return state.SkipWithError("no map");
  PoreSizeResult run;
  for (auto _ : state)
    benchmark::DoNotOptimize(SampleSeconds(model, FullPoints, PoreSearch::Fast, run));
  state.counters["porosity"] = run.porosity;
  state.counters["grid"] = model.grid.nx * 1e6 + model.grid.ny * 1e3 + model.grid.nz;
}
BENCHMARK(BM_PoreSizeFast)->Unit(benchmark::kMillisecond)->Iterations(3);

// The speed-up at 10^5 points: the plain scan is timed on its first
// PlainPoints points (the same random points as the fast run, one seed) and
// scaled linearly to the full count, since its cost per point does not
// depend on how many points came before.
void BM_PoreSizeSpeedUp(benchmark::State& state) {
  const MapModel& model = Framework("MFI_SI", false);
  if (!model.grid.calculated) return state.SkipWithError("no map");
  PoreSizeResult run;
  double plain = 0, fast = 0, fastSame = 0;
  for (auto _ : state) {
    plain = SampleSeconds(model, PlainPoints, PoreSearch::Plain, run);
    fastSame = SampleSeconds(model, PlainPoints, PoreSearch::Fast, run);
    fast = SampleSeconds(model, FullPoints, PoreSearch::Fast, run);
  }
  const double plainScaled = plain * FullPoints / PlainPoints;
  state.counters["plain_s_measured_300pts"] = plain;
  state.counters["plain_s_scaled_1e5pts"] = plainScaled;
  state.counters["fast_s_1e5pts"] = fast;
  state.counters["speedup_1e5pts"] = plainScaled / fast;
  state.counters["speedup_300pts"] = plain / fastSame;
  std::fprintf(
      stderr,
      "pore sizes, MFI_SI Fcalc map %dx%dx%d (0.2 A), level %g, CPU time: plain %.2f s measured on "
      "%d "
      "points, "
      "scaled to %d points %.0f s; fast %.2f s at %d points; speed-up %.0fx (%.0fx at %d points)\n",
      model.grid.nx, model.grid.ny, model.grid.nz, BenchLevel, plain, PlainPoints, FullPoints,
      plainScaled, fast, FullPoints, plainScaled / fast, plain / fastSame, PlainPoints);
}
BENCHMARK(BM_PoreSizeSpeedUp)->Unit(benchmark::kSecond)->Iterations(1);

void MinimumFunctionOf(benchmark::State& state, const char* name, MinimumFunction mode) {
  const MapModel& patterson = Framework(name, true);
  if (!patterson.grid.calculated) return state.SkipWithError("no map");
  for (auto _ : state) {
    state.PauseTiming();
    MapModel model = patterson;
    state.ResumeTiming();
    CalcMinimumFunction(model.grid, model.crystal.symOps, mode, {0.3f, 0.1f, 0.2f});
    benchmark::DoNotOptimize(model.grid.values.data());
  }
  const double lookUps =
      static_cast<double>(patterson.grid.nx) * patterson.grid.ny * patterson.grid.nz *
      (patterson.crystal.operationCount() - (mode == MinimumFunction::Image ? 0 : 1));
  state.counters["lookups_per_s"] =
      benchmark::Counter(lookUps, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["ops"] = patterson.crystal.operationCount();
}
void BM_SymmetryMinimumMFI(benchmark::State& state) {
  MinimumFunctionOf(state, "MFI_SI", MinimumFunction::Symmetry);
}
void BM_ImageMinimumMFI(benchmark::State& state) {
  MinimumFunctionOf(state, "MFI_SI", MinimumFunction::Image);
}
void BM_SymmetryMinimumIRMOF1(benchmark::State& state) {
  MinimumFunctionOf(state, "IRMOF-1", MinimumFunction::Symmetry);
}
BENCHMARK(BM_SymmetryMinimumMFI)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageMinimumMFI)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SymmetryMinimumIRMOF1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

}  // namespace zelka

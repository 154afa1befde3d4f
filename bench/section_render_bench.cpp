// Samples per second of the section image from the grid map and by Fourier
// summation, and the speed of the parallel Fourier render over the plain
// one-sample-at-a-time loop (both give the same bits).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "calc/grid_map.h"
#include "calc/map_request.h"
#include "core/structure_loading.h"
#include "view/density_probe.h"
#include "view/section_frame.h"
#include "view/section_image.h"

namespace zelka {

namespace {

// The P -1 structure with its 3174 phased reflections and the Fcalc map,
// shown after Home on a 500 x 500 image.
bool PrepareNtdSection(MapModel& model, int block) {
  const std::string dir = std::string(ZELKA_TEST_DATA) + "/ntd106c_P-1/";
  AtomList atoms;
  if (!LoadStructure({dir + "P-1.cif", 0, dir + "P-1.fcf"}, model, atoms)) return false;
  if (!RequestMap(model, {MapCoefficient::Fcalc})) return false;
  FitFrameToImage(model, 500, 500);
  ResetFrame(model);
  UpdateFrame(model);
  ProbeAtPixel(model, 250, 250);
  UpdateFrame(model);
  model.display.pixelBlock = block;
  model.frame.stepPixels = model.display.sectionStep / model.frame.angstromPerPixel;
  return true;
}

void Render(benchmark::State& state, DensityMode densityMode, FourierSummation summation) {
  MapModel model;
  if (!PrepareNtdSection(model, static_cast<int>(state.range(0)))) {
    state.SkipWithError("test data not found or map failed");
    return;
  }
  model.display.densityMode = densityMode;
  model.display.depthLayers = static_cast<int>(state.range(1));
  for (auto _ : state) {
    SectionBitmap bitmap =
        RenderDensityImage(model, DrawSection | DrawDensity | DrawNegative, summation);
    benchmark::DoNotOptimize(bitmap.bytes.data());
  }
  const double samples = double(ReducedWidth(model.display)) * ReducedHeight(model.display);
  state.counters["samples/s"] =
      benchmark::Counter(samples * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["terms"] = densityMode == DensityMode::Fourier ? model.terms.count() : 0;
}

void BM_GridSection(benchmark::State& state) {
  Render(state, DensityMode::Grid, FourierSummation::Parallel);
}
void BM_FourierSectionParallel(benchmark::State& state) {
  Render(state, DensityMode::Fourier, FourierSummation::Parallel);
}
void BM_FourierSectionPlain(benchmark::State& state) {
  Render(state, DensityMode::Fourier, FourierSummation::Plain);
}

// Both Fourier renders of the same section in each iteration; "ratio" is the
// plain time over the parallel time.
void BM_FourierSpeedup(benchmark::State& state) {
  MapModel model;
  if (!PrepareNtdSection(model, static_cast<int>(state.range(0)))) {
    state.SkipWithError("test data not found or map failed");
    return;
  }
  model.display.densityMode = DensityMode::Fourier;
  model.display.depthLayers = static_cast<int>(state.range(1));
  double plain = 0, parallel = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SectionBitmap a = RenderDensityImage(model, DrawSection | DrawDensity, FourierSummation::Plain);
    const auto t1 = Clock::now();
    SectionBitmap b =
        RenderDensityImage(model, DrawSection | DrawDensity, FourierSummation::Parallel);
    const auto t2 = Clock::now();
    if (a.bytes != b.bytes) {
      state.SkipWithError("the parallel render differs from the plain one");
      return;
    }
    plain += std::chrono::duration<double>(t1 - t0).count();
    parallel += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = plain / parallel;
}

}  // namespace

// Arguments: pixelBlock, depthLayers.
BENCHMARK(BM_GridSection)
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FourierSectionParallel)->Args({3, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FourierSectionPlain)->Args({3, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
// Arguments: pixelBlock, depth layers (3 x 166 x 166 samples with {3, 1}).
BENCHMARK(BM_FourierSpeedup)
    ->Args({5, 0})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace zelka

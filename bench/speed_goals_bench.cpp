// The minimum functions and the pore-size sampling on IRMOF-1 (F m -3 m, 192
// operations, 0.2 A spacing, 128^3 points) against their first versions
// (bench/baseline), measured in the same run; the ratio is old time over new.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <string>

#include "bench_data.h"

namespace {

using Clock = std::chrono::steady_clock;

/// Processor time of the whole process, all threads: on a shared machine it
/// blurs less than the wall clock.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  // Whole seconds plus nanoseconds scaled by 1e-9: 3 s and 250000000 ns give 3.25 s.
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Builds each IRMOF-1 map at most once per run and keeps it in static storage: slot 1 holds the
// Patterson map, slot 0 the Fourier map.
BenchStructure& Irmof(bool patterson) {
  static BenchStructure maps[2];
  static bool loaded[2] = {false, false};
  BenchStructure& s = maps[patterson ? 1 : 0];
  if (!loaded[patterson ? 1 : 0]) {
    // The flag is set before loading, so a failed load prints its message once and is not tried
    // again on later calls. The callers then see a zero first dimension and skip with "no map".
    loaded[patterson ? 1 : 0] = true;
    std::string error;
    if (!LoadBenchStructure("porous/IRMOF-1.cif", "porous/IRMOF-1.calculated.fcf", s) ||
        !CalcBenchMap(s, 0.2f, patterson, &error))
      std::fprintf(stderr, "IRMOF-1: %s\n", error.c_str());
  }
  return s;
}

// Mode 0 is the symmetry minimum function and any other mode the image one, as the printed label
// shows. Both versions get the same Patterson values, operations, map maximum and the three
// parameters 0.3, 0.1 and 0.2.
void MinimumVsOld(benchmark::State& state, int mode) {
  BenchStructure& s = Irmof(true);
  const auto size = BenchMapSize(s);
  if (size[0] == 0) return state.SkipWithError("no map");
  // The values are copied once, before the timed loop, so the copy is not counted in the old
  // version's time.
  const std::vector<float> in = BenchMapValues(s);
  const auto ops = BenchOperations(s);
  double own = 0, old = 0, ownCpu = 0, oldCpu = 0;
  for (auto _ : state) {
    double t = 0;
    const double c0 = CpuSeconds();
    // The new version's wall time comes from t, which BenchMinimumFunction fills. Processor time
    // is taken around the whole call.
    benchmark::DoNotOptimize(BenchMinimumFunction(s, mode, 0.3f, 0.1f, 0.2f, t).data());
    const double c1 = CpuSeconds();
    ownCpu += c1 - c0;
    own += t;
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(baseline::MinimumFunction(in, size[0], size[1], size[2], ops,
                                                       BenchMapMax(s), mode, 0.3f, 0.1f, 0.2f)
                                 .data());
    old += std::chrono::duration<double>(Clock::now() - t0).count();
    // c1 closes the new version's processor interval and opens the old one's, so the two intervals
    // meet with no gap.
    oldCpu += CpuSeconds() - c1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["own_s"] = own / n;
  state.counters["old_s"] = old / n;
  // Old time over new: 6 s old and 1.5 s new give a speed-up of 4.
  state.counters["speedup"] = old / own;
  state.counters["own_cpu_s"] = ownCpu / n;
  state.counters["old_cpu_s"] = oldCpu / n;
  std::fprintf(stderr, "%s minimum function IRMOF-1 %dx%dx%d, %zu operations: %.3f s, old %.3f s, "
               "speed-up %.1f (processor time: %.3f s, old %.3f s)\n", mode ? "image" : "symmetry",
               size[0], size[1], size[2], ops.size(), own / n, old / n, old / own, ownCpu / n, oldCpu / n);
}
void BM_SymmetryMinimumVsOld(benchmark::State& state) { MinimumVsOld(state, 0); }
void BM_ImageMinimumVsOld(benchmark::State& state) { MinimumVsOld(state, 1); }
BENCHMARK(BM_SymmetryMinimumVsOld)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ImageMinimumVsOld)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

constexpr float PoreLevel = 1;
// The same level and seed go to both versions, so they sample the same random points and their
// results can be compared exactly.
constexpr std::uint32_t PoreSeed = 20240601;

void BM_PoreSizesVsOld(benchmark::State& state) {
  BenchStructure& s = Irmof(false);
  const auto size = BenchMapSize(s);
  if (size[0] == 0) return state.SkipWithError("no map");
  const int points = static_cast<int>(state.range(0));
  // The old version's grid is built once, outside the timed loop.
  const baseline::PoreGrid grid = BenchPoreGrid(s);
  double own = 0, old = 0;
  bool same = true;
  for (auto _ : state) {
    double t = 0;
    const BenchPoreResult r = BenchPoreSizes(s, PoreLevel, points, PoreSeed, t);
    own += t;
    baseline::Run run;
    run.level = PoreLevel;
    run.points = points;
    run.seed = PoreSeed;
    const auto t0 = Clock::now();
    baseline::SamplePoreSizes(run, grid);
    old += std::chrono::duration<double>(Clock::now() - t0).count();
    std::vector<float> oldRadii;
    // The old version keeps squared radii per section. They are joined in section order to compare
    // with the new version's flat vector.
    for (const auto& section : run.radiusSq) oldRadii.insert(oldRadii.end(), section.begin(), section.end());
    // The check is combined over all iterations. A single mismatch skips the benchmark before any
    // counter is set.
    same = same && r.histogram == run.histogram && r.porosity == run.porosity &&
           r.maxRadiusSq == run.maxRadiusSq && r.radiusSq == oldRadii;
  }
  if (!same) return state.SkipWithError("results differ from the first version");
  const double n = static_cast<double>(state.iterations());
  state.counters["own_s"] = own / n;
  state.counters["old_s"] = old / n;
  state.counters["speedup"] = old / own;
  std::fprintf(stderr, "pore sizes IRMOF-1 %dx%dx%d level %g, %d points: %.2f s, old %.2f s, "
               "speed-up %.1f, identical results\n", size[0], size[1], size[2], PoreLevel, points,
               own / n, old / n, old / own);
}
BENCHMARK(BM_PoreSizesVsOld)->Arg(100000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

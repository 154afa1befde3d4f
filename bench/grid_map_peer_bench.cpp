// The grid maps of two large F m -3 m frameworks at 0.15 A spacing (IRMOF-1,
// 25.8 A cell, 172^3 points; HKUST-1 (Cu-BTC), 26.3 A cell, 174^3 points,
// 18730 terms) against gemmi's transform_f_phi_to_map on the same reflections
// and the same grid, in the same run. gemmi is a peer here only: the program
// never uses its FFT.
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include <gemmi/fourier.hpp>

#include "bench_data.h"
#include "process_time.h"
#include "calc/grid_map.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

/// The reflections as gemmi's map code reads them: h, k, l, F, phi per row.
struct FPhiRows {
  std::vector<float> rows;  // 5 numbers a reflection
  gemmi::UnitCell cell;
  const gemmi::SpaceGroup* group = nullptr;

  using num_type = float;
  std::size_t size() const { return rows.size(); }
  std::size_t stride() const { return 5; }
  gemmi::Miller get_hkl(std::size_t i) const {
    return {static_cast<int>(rows[i]), static_cast<int>(rows[i + 1]),
            static_cast<int>(rows[i + 2])};
  }
  float get_f(std::size_t i) const { return rows[i + 3]; }
  double get_phi(std::size_t i) const { return gemmi::rad(rows[i + 4]); }
  const gemmi::UnitCell& unit_cell() const { return cell; }
  const gemmi::SpaceGroup* spacegroup() const { return group; }
};

FPhiRows PeerInput(const BenchStructure& s) {
  FPhiRows in;
  in.cell = gemmi::UnitCell(s.cell[0], s.cell[1], s.cell[2], s.cell[3], s.cell[4], s.cell[5]);
  in.group = gemmi::find_spacegroup_by_name(s.spaceGroup);
  for (std::size_t r = 0; r < s.hkl.size(); ++r) {
    for (int e = 0; e < 3; ++e) in.rows.push_back(static_cast<float>(s.hkl[r][e]));
    in.rows.push_back(s.fCalc[r]);
    in.rows.push_back(s.phases[r]);
  }
  return in;
}

/// Processor time of this process, all threads.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double peerCpu = 0;  // processor seconds of the peer's last transform

double PeerSeconds(const FPhiRows& in, std::array<int, 3> size, float& peerMax) {
  const double c0 = CpuSeconds();
  const auto t0 = Clock::now();
  gemmi::Grid<float> map = gemmi::transform_f_phi_to_map<float>(in, size, 0, true);
  const auto t1 = Clock::now();
  peerCpu = CpuSeconds() - c0;
  benchmark::DoNotOptimize(map.data.data());
  peerMax = map.data.empty() ? 0 : *std::max_element(map.data.begin(), map.data.end());
  return Seconds(t0, t1);
}

constexpr float Spacing = 0.15f;

// The structures of the comparison, below tests/data/porous.
const char* const Irmof1 = "IRMOF-1";
const char* const Hkust1 = "Cu-BTC";

bool LoadFramework(const char* name, BenchStructure& s) {
  const std::string base = std::string("porous/") + name;
  return LoadBenchStructure(base + ".cif", base + ".calculated.fcf", s);
}

// In process: this program's map and the peer's, alternately, on one grid.
void BM_GridMapVsGemmi(benchmark::State& state, const char* name) {
  BenchStructure s;
  if (!LoadFramework(name, s)) return state.SkipWithError("test data not found");
  const FPhiRows peer = PeerInput(s);
  if (peer.group == nullptr) return state.SkipWithError("space group unknown to gemmi");
  double own = 0, other = 0, ownCpu = 0, otherCpu = 0;
  std::array<int, 3> size{};
  float ownMax = 0, peerMax = 0;
  for (auto _ : state) {
    const double c0 = CpuSeconds();
    const auto t0 = Clock::now();
    std::string error;
    if (!CalcBenchMap(s, Spacing, false, &error)) return state.SkipWithError(error.c_str());
    own += Seconds(t0, Clock::now());
    ownCpu += CpuSeconds() - c0;
    size = BenchMapSize(s);
    ownMax = BenchMapMax(s);
    other += PeerSeconds(peer, size, peerMax);
    otherCpu += peerCpu;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["own_ms"] = 1e3 * own / n;
  state.counters["gemmi_ms"] = 1e3 * other / n;
  state.counters["ratio"] = own / other;
  state.counters["points"] = double(size[0]) * size[1] * size[2];
  state.counters["own_cpu_ms"] = 1e3 * ownCpu / n;
  state.counters["gemmi_cpu_ms"] = 1e3 * otherCpu / n;
  std::fprintf(stderr,
               "grid map %s %dx%dx%d, %zu reflections: own %.1f ms, gemmi %.1f ms, ratio "
               "%.2f; processor time own %.1f ms, gemmi %.1f ms (max: own %g, gemmi %g)\n",
               name, size[0], size[1], size[2], s.hkl.size(), 1e3 * own / n, 1e3 * other / n,
               own / other, 1e3 * ownCpu / n, 1e3 * otherCpu / n, ownMax, peerMax);
}
BENCHMARK_CAPTURE(BM_GridMapVsGemmi, IRMOF1, Irmof1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_GridMapVsGemmi, HKUST1, Hkust1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The whole command-line process (start, reading both files, map, exit)
// against the peer's transform alone, in process, alternately. The command is
// what a user runs, its four lines of output sent to /dev/null:
//   zelka-cli map porous/NAME.cif --reflections porous/NAME.calculated.fcf
//             --coef fcalc --grid 0.15
// With ZELKA_OLD_CLI naming an earlier build, that one is timed as well.
void BM_MapProcessVsGemmi(benchmark::State& state, const char* name) {
  BenchStructure s;
  if (!LoadFramework(name, s)) return state.SkipWithError("test data not found");
  const FPhiRows peer = PeerInput(s);
  std::string error;
  if (!CalcBenchMap(s, Spacing, false, &error)) return state.SkipWithError(error.c_str());
  const std::array<int, 3> size = BenchMapSize(s);
  const std::string data = std::string(ZELKA_TEST_DATA) + "/porous/";
  const std::vector<std::string> command = {
      ZELKA_CLI, "map",   data + name + ".cif", "--reflections", data + name + ".calculated.fcf",
      "--coef",  "fcalc", "--grid",             "0.15"};
  std::vector<std::string> oldCommand = command;
  oldCommand[0] = OldCliPath();
  double own = 0, other = 0, otherCpu = 0, old = 0;
  float peerMax = 0;
  for (auto _ : state) {
    const double t = ProcessSeconds(command);
    if (t < 0) return state.SkipWithError("zelka-cli map failed");
    own += t;
    other += PeerSeconds(peer, size, peerMax);
    otherCpu += peerCpu;
    if (!oldCommand[0].empty()) old += ProcessSeconds(oldCommand);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["process_ms"] = 1e3 * own / n;
  state.counters["gemmi_ms"] = 1e3 * other / n;
  state.counters["ratio"] = own / other;
  state.counters["gemmi_cpu_ms"] = 1e3 * otherCpu / n;
  std::fprintf(stderr,
               "zelka-cli map %s whole process %.1f ms, gemmi transform in process %.1f ms "
               "(processor %.1f ms), ratio %.2f\n",
               name, 1e3 * own / n, 1e3 * other / n, 1e3 * otherCpu / n, own / other);
  if (!oldCommand[0].empty()) {
    state.counters["old_process_ms"] = 1e3 * old / n;
    std::fprintf(stderr, "  earlier build %.1f ms, ratio to gemmi %.2f, speed-up %.2f\n",
                 1e3 * old / n, old / other, old / own);
  }
}
BENCHMARK_CAPTURE(BM_MapProcessVsGemmi, IRMOF1, Irmof1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
BENCHMARK_CAPTURE(BM_MapProcessVsGemmi, HKUST1, Hkust1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

}  // namespace

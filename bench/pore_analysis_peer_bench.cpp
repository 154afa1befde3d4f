// The hard-sphere pore analysis of MIL-47(V) and HKUST-1 at 0.2 A, as the
// whole `zelka-cli pores` process, against the numpy/scipy script
// bench/peer/geometric_psd.py on the same CIF (its clearance field, refined
// largest cavity and size distribution), each a whole process in the same
// run. Prints the ratio and the peak memory per grid point of Zelka's run.
//
// BM_PoresFolder times one `pores --jobs 2` call over 100 structures (the
// twelve case studies repeated) and states the time a folder of 10^4 would
// take at that rate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "process_time.h"

namespace {

const std::string Data = std::string(ZELKA_TEST_DATA) + "/poreblazer/";
const std::string Peer = std::string(ZELKA_BENCH_DIR) + "/peer/geometric_psd.py";

struct Framework {
  const char* cif;
  double gridPoints;  ///< of Zelka's 0.2 A grid, for the memory per point
};

void BM_PoresVsScript(benchmark::State& state, Framework f) {
  const std::string cif = Data + f.cif;
  double own = 0, peer = 0, peak = 0;
  for (auto _ : state) {
    const ProcessRun z = RunProcess({ZELKA_CLI, "pores", cif, "--grid", "0.2", "--quiet"});
    const ProcessRun p = RunProcess({"/usr/bin/python3", Peer, cif, "--step", "0.2"});
    if (z.seconds < 0) return state.SkipWithError("zelka-cli pores failed");
    if (p.seconds < 0) return state.SkipWithError("geometric_psd.py failed (python3-scipy, python3-gemmi?)");
    own += z.seconds;
    peer += p.seconds;
    peak = std::max(peak, z.peakBytes);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["own_s"] = own / n;
  state.counters["script_s"] = peer / n;
  state.counters["ratio"] = own / peer;
  state.counters["bytes_per_point"] = peak / f.gridPoints;
  std::fprintf(stderr,
               "pores %s at 0.2 A: zelka-cli %.2f s, geometric_psd.py %.2f s, ratio %.3f (goal 0.1); "
               "peak memory %.0f MB, %.1f bytes per grid point\n",
               f.cif, own / n, peer / n, own / peer, peak / 1e6, peak / f.gridPoints);
}
BENCHMARK_CAPTURE(BM_PoresVsScript, MIL47V, Framework{"MIL47V/MIL47V_P1.cif", 136.0 * 161 * 139})
    ->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_PoresVsScript, HKUST1, Framework{"HKUST1/HKUST1_P1.cif", 131.0 * 131 * 131})
    ->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_PoresFolder(benchmark::State& state) {
  const char* cases[] = {"BHP/BPH_P1.cif",     "CD121/Cd121_P1.cif",   "HKUST1/HKUST1_P1.cif",
                         "IRMOF1/IRMOF1_P1.cif", "MIL47V/MIL47V_P1.cif", "MOF180/MOF180_P1.cif",
                         "ROG/ROG_P1.cif",     "RON/RON_P1.cif",       "SLIT/Slit_P1.cif",
                         "STO/STO_P1.cif",     "WEI/WEI_P1.cif",       "ZIF8/ZIF8AP_P1.cif"};
  std::vector<std::string> command{ZELKA_CLI, "pores", "--jobs", "2", "--quiet", "--json"};
  const int structures = static_cast<int>(state.range(0));
  for (int k = 0; k < structures; ++k) command.push_back(Data + cases[k % 12]);
  double seconds = 0;
  for (auto _ : state) {
    const ProcessRun run = RunProcess(command);
    if (run.seconds < 0) return state.SkipWithError("zelka-cli pores failed");
    seconds += run.seconds;
  }
  seconds /= static_cast<double>(state.iterations());
  state.counters["seconds"] = seconds;
  state.counters["per_structure_s"] = seconds / structures;
  std::fprintf(stderr,
               "pores over %d structures (the 12 case studies repeated), --jobs 2: %.1f s, %.2f s each; "
               "10^4 structures at that rate: %.1f h on this machine\n",
               structures, seconds, seconds / structures, seconds / structures * 1e4 / 3600);
}
BENCHMARK(BM_PoresFolder)->Arg(100)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

// The Fourier section as a user makes it, whole process, against a vectorised
// numpy direct sum of the same samples (scripts/fourier_section_numpy.py),
// whole process, in the same run. The section is that of sucrose (P 1 21 1,
// 6404 terms) after loading, 500 x 500 pixels in blocks of 3 (166 x 166
// samples) through a slab of 3 layers:
//   zelka-cli section sucrose_P21/sucrose.cif --reflections sucrose_P21/sucrose.fcf
//             --fourier --depth 0.2 --step 0.2 --png OUT
// The peer reads the terms and the quantised points of every layer of every
// sample, written beforehand by this program, and writes the sums; they are
// checked against the program's samples. With ZELKA_OLD_CLI naming an
// earlier build, that one is timed as well.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "calc/map_request.h"
#include "core/structure_loading.h"
#include "process_time.h"
#include "view/section_frame.h"
#include "view/section_image.h"
#include "view/section_view.h"

namespace zelka {

namespace {

const char* const Python = "/usr/bin/python3";  // where Debian's python3-numpy is

// The model as zelka-cli section prepares it for the command above.
bool PrepareSucroseSection(MapModel& model) {
  const std::string dir = std::string(ZELKA_TEST_DATA) + "/sucrose_P21/";
  AtomList atoms;
  if (!LoadStructure({dir + "sucrose.cif", 0, dir + "sucrose.fcf"}, model, atoms)) return false;
  SizeView(model, 500, 500);
  ResetFrame(model);
  RefreshView(model, 250, 250);
  ApplyViewOptions(model, {1.0f, 1.0, 0.2f, 0.2f, 3, 512});
  ResetFrame(model);
  RefreshView(model, 250, 250);
  model.grid.step = 0.15f;
  if (!RequestMap(model, {MapCoefficient::Fobs, MapKind::Fourier, {}, {}})) return false;
  model.display.densityMode = DensityMode::Fourier;
  return true;
}

template <typename T>
void Put(std::ofstream& out, const T* values, std::size_t count) {
  out.write(reinterpret_cast<const char*>(values), static_cast<std::streamsize>(count * sizeof(T)));
}

// The peer's input, in the layout its script describes.
bool WritePeerInput(const MapModel& model, const std::string& path) {
  const std::vector<Vec3i> points = FourierSamplePoints(model);
  const int layers = 2 * std::max(model.display.depthLayers, 0) + 1;
  const FourierTerms& terms = model.terms;
  const std::int32_t header[4] = {static_cast<std::int32_t>(points.size() / layers), layers,
                                  std::max(model.display.depthLayers, 0), terms.count()};
  std::ofstream out(path, std::ios::binary);
  Put(out, header, 4);
  Put(out, &terms.hkl[0][0], 3 * terms.hkl.size());
  Put(out, terms.phaseIndex.data(), terms.phaseIndex.size());
  Put(out, terms.amplitude.data(), terms.amplitude.size());
  Put(out, &points[0][0], 3 * points.size());
  return static_cast<bool>(out);
}

std::vector<float> ReadFloats(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<float> values(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)) /
                            sizeof(float));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(values.data()),
          static_cast<std::streamsize>(values.size() * sizeof(float)));
  return values;
}

void BM_FourierSectionProcessVsNumpy(benchmark::State& state) {
  MapModel model;
  if (!PrepareSucroseSection(model)) return state.SkipWithError("test data not found or map failed");
  const std::string stem = "/tmp/zelka_section_bench_" + std::to_string(getpid());
  const std::string in = stem + ".in", out = stem + ".out", png = stem + ".png";
  if (!WritePeerInput(model, in)) return state.SkipWithError("cannot write the peer's input");
  const std::string data = std::string(ZELKA_TEST_DATA) + "/sucrose_P21/";
  const std::vector<std::string> own = {
      ZELKA_CLI, "section", data + "sucrose.cif", "--reflections", data + "sucrose.fcf", "--fourier",
      "--depth", "0.2",     "--step",            "0.2",          "--png",             png};
  const std::vector<std::string> peer = {
      Python, std::string(ZELKA_TEST_DATA) + "/../../scripts/fourier_section_numpy.py", in, out};
  std::vector<std::string> old = own;
  old[0] = OldCliPath();
  double ownSeconds = 0, peerSeconds = 0, oldSeconds = 0;
  for (auto _ : state) {
    const double a = ProcessSeconds(own);
    const double b = ProcessSeconds(peer);
    if (a < 0) return state.SkipWithError("zelka-cli section failed");
    if (b < 0) return state.SkipWithError("the numpy peer failed (python3-numpy installed?)");
    ownSeconds += a;
    peerSeconds += b;
    if (!old[0].empty()) oldSeconds += ProcessSeconds(old);
  }
  // The same samples: the peer's double-precision sums against the program's.
  const std::vector<float> samples = SectionSamples(model);
  const std::vector<float> theirs = ReadFloats(out);
  if (theirs.size() != samples.size()) return state.SkipWithError("the peer's output is incomplete");
  double largest = 0, difference = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    largest = std::max(largest, std::fabs(double(samples[i])));
    difference = std::max(difference, std::fabs(double(samples[i]) - theirs[i]));
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
  std::remove(png.c_str());
  const double n = static_cast<double>(state.iterations());
  state.counters["process_s"] = ownSeconds / n;
  state.counters["numpy_s"] = peerSeconds / n;
  state.counters["ratio"] = ownSeconds / peerSeconds;
  std::fprintf(stderr,
               "Fourier section sucrose %d x %d samples x %d layers x %d terms: zelka-cli section "
               "whole process %.3f s, numpy whole process %.3f s, ratio %.3f (largest difference "
               "%.2g of the largest sample %.3g)\n",
               ReducedWidth(model.display), ReducedHeight(model.display),
               2 * model.display.depthLayers + 1, model.terms.count(), ownSeconds / n,
               peerSeconds / n, ownSeconds / peerSeconds, difference, largest);
  if (!old[0].empty()) {
    state.counters["old_process_s"] = oldSeconds / n;
    std::fprintf(stderr, "  earlier build %.3f s, ratio to numpy %.3f, speed-up %.2f\n",
                 oldSeconds / n, oldSeconds / peerSeconds, oldSeconds / ownSeconds);
  }
}
BENCHMARK(BM_FourierSectionProcessVsNumpy)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace

}  // namespace zelka

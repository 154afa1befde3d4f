// The cost of the smooth section and its contour lines per 500 x 500 samples,
// against the nearest-grid-point sampling measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "calc/map_request.h"
#include "calc/map_statistics.h"
#include "core/structure_loading.h"
#include "view/contour_lines.h"
#include "view/density_probe.h"
#include "view/grid_sampling.h"
#include "view/section_frame.h"

using namespace zelka;  // NOLINT: the model types

namespace {

constexpr int Side = 500;

// The P -1 structure's Fcalc map (0.15 A grid) and the fractions of a 500 x
// 500 section through it after Home, one sample per pixel.
struct Section {
  MapModel model;
  zelka::PeriodicGrid grid;
  Vec3f origin, alongX, alongY;
  float sigma = 0, low = 0, high = 0;
  bool ok = false;

  Section() {
    AtomList atoms;
    const std::string dir = std::string(ZELKA_TEST_DATA) + "/ntd106c_P-1/";
    if (!LoadStructure({dir + "P-1.cif", 0, dir + "P-1.fcf"}, model, atoms).ok()) return;
    if (!RequestMap(model, {MapCoefficient::Fcalc}).ok()) return;
    FitFrameToImage(model, Side, Side);
    ResetFrame(model);
    UpdateFrame(model);
    grid = zelka::GridView(model.grid);
    origin = FractionAtPixel(model, 0, 0);
    const Vec3f fx = FractionAtPixel(model, 1, 0), fy = FractionAtPixel(model, 0, 1);
    for (int i = 0; i < 3; ++i) alongX[i] = fx[i] - origin[i], alongY[i] = fy[i] - origin[i];
    const zelka::MapStatistics stats = zelka::ComputeMapStatistics(grid);
    sigma = stats.rms, low = stats.min, high = stats.max;
    ok = true;
  }

  void Sample(zelka::GridSampling mode, std::vector<float>& out) const {
    out.resize(static_cast<std::size_t>(Side) * Side);
    for (int y = 0; y < Side; ++y)
      for (int x = 0; x < Side; ++x) {
        double f[3];
        for (int i = 0; i < 3; ++i) f[i] = origin[i] + x * alongX[i] + y * alongY[i];
        out[static_cast<std::size_t>(y) * Side + x] = zelka::SampleGrid(grid, mode, f[0], f[1], f[2]);
      }
  }
};

const Section& TheSection() {
  static const Section section;
  return section;
}

// A dense set: 20 levels evenly over the range of the section's samples (the
// sigma steps of this Fcalc map cross this section at one level at most).
std::vector<float> DenseLevels(const std::vector<float>& samples) {
  const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
  std::vector<float> levels;
  for (int k = 1; k <= 20; ++k) levels.push_back(*lo + (*hi - *lo) * k / 21.0f);
  return levels;
}

void BM_SectionSampling(benchmark::State& state) {
  const Section& s = TheSection();
  if (!s.ok) {
    state.SkipWithError("test data not found or map failed");
    return;
  }
  const auto mode = static_cast<zelka::GridSampling>(state.range(0));
  std::vector<float> out;
  for (auto _ : state) {
    s.Sample(mode, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(mode == zelka::GridSampling::Nearest     ? "nearest"
                 : mode == zelka::GridSampling::Trilinear ? "trilinear"
                                                          : "tricubic");
}

void BM_ContourSection(benchmark::State& state) {
  const Section& s = TheSection();
  if (!s.ok) {
    state.SkipWithError("test data not found or map failed");
    return;
  }
  std::vector<float> samples;
  s.Sample(zelka::GridSampling::Trilinear, samples);
  const std::vector<float> levels = DenseLevels(samples);
  std::size_t points = 0;
  for (auto _ : state) {
    const auto lines = zelka::TraceContours(samples.data(), Side, Side, levels);
    points = 0;
    for (const auto& line : lines) points += line.points.size();
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["levels"] = static_cast<double>(levels.size());
  const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
  state.counters["section_min"] = *lo;
  state.counters["section_max"] = *hi;
  state.counters["sigma"] = s.sigma;
  state.counters["points"] = static_cast<double>(points);
}

// Each iteration samples the section by the nearest point, then samples it
// trilinearly (or tricubically) and contours it at 20 levels; the counters
// are each cost over the nearest-point sampling of the same iteration.
void BM_SmoothContouredVsNearest(benchmark::State& state) {
  const Section& s = TheSection();
  if (!s.ok) {
    state.SkipWithError("test data not found or map failed");
    return;
  }
  const auto mode = static_cast<zelka::GridSampling>(state.range(0));
  std::vector<float> nearest, smooth;
  s.Sample(mode, smooth);
  const std::vector<float> levels = DenseLevels(smooth);
  double tNearest = 0, tSmooth = 0, tContour = 0;
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  for (auto _ : state) {
    const auto t0 = Clock::now();
    s.Sample(zelka::GridSampling::Nearest, nearest);
    const auto t1 = Clock::now();
    s.Sample(mode, smooth);
    const auto t2 = Clock::now();
    const auto lines = zelka::TraceContours(smooth.data(), Side, Side, levels);
    const auto t3 = Clock::now();
    benchmark::DoNotOptimize(nearest.data());
    benchmark::DoNotOptimize(lines.data());
    tNearest += seconds(t1 - t0), tSmooth += seconds(t2 - t1), tContour += seconds(t3 - t2);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["nearest_ms"] = 1e3 * tNearest / n;
  state.counters["smooth_ms"] = 1e3 * tSmooth / n;
  state.counters["contour_ms"] = 1e3 * tContour / n;
  state.counters["smooth/nearest"] = tSmooth / tNearest;
  state.counters["contour/nearest"] = tContour / tNearest;
  state.SetLabel(mode == zelka::GridSampling::Trilinear ? "trilinear" : "tricubic");
}

}  // namespace

BENCHMARK(BM_SectionSampling)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContourSection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothContouredVsNearest)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

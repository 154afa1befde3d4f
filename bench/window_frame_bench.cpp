// One frame of the window at full size (1400 x 1000): the bundled example's
// Fobs map on the plane through its molecule, drawn with the window's figure
// defaults (tricubic sampling, 1-pixel blocks, contours every sigma from 1
// sigma, bonds, labels and scale bar) and, in the same run, with the old
// defaults (nearest grid point, 3-pixel blocks, no contours). "ms/frame" is
// the figure's wall-clock time; "cpu ms/frame" the processor time of all the
// process's threads over it (on a machine shared with other work the wall
// clock also counts the waits for a core); "ratio" is the new frame's time
// over the old one's.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <sys/resource.h>

#include <chrono>
#include <string>

#include "calc/map_request.h"
#include "calc/map_statistics.h"
#include "calc/model_crystal.h"
#include "calc/molecule_plane.h"
#include "canvas/section_figure.h"
#include "canvas/section_figure_builder.h"
#include "canvas/section_painter.h"
#include "core/structure_loading.h"
#include "view/section_frame.h"
#include "view/contour_lines.h"
#include "view/section_image.h"
#include "view/section_plane.h"

namespace zelka {

namespace {

constexpr int Width = 1400, Height = 1000;

// Processor seconds of every thread of the process so far.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Fonts need a GUI application; the labels are part of the frame.
void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "zelka_bench";
  static char* argv[] = {name, nullptr};
  // Kept to the end of the process: Qt's own statics go before it otherwise.
  new QGuiApplication(argc, argv);
}

struct Scene {
  MapModel model;
  AtomList atoms;
  MapStatistics stats;
};

bool PrepareExample(Scene& scene) {
  const std::string path = std::string(ZELKA_EXAMPLES) + "/ntd106c_P-1.cif";
  if (!LoadStructure({path, 0, ""}, scene.model, scene.atoms)) return false;
  if (!RequestMap(scene.model, {MapCoefficient::Fobs})) return false;
  scene.stats = ComputeMapStatistics(scene.model.grid);
  FitFrameToImage(scene.model, Width, Height);
  ResetFrame(scene.model);
  const auto plane = MoleculePlane(LatticeOf(scene.model), SymOpsOf(scene.model), scene.atoms);
  if (!plane) return false;
  ShowPlane(scene.model, *plane);
  scene.model.display.densityMode = DensityMode::Grid;
  return true;
}

constexpr int Flags = DrawSection | DrawAtoms | DrawCell | DrawDensity | DrawNegative;

double NewFrame(Scene& scene, QImage& image) {
  scene.model.display.pixelBlock = 1;
  scene.model.display.gridSampling = GridSampling::Tricubic;
  scene.model.display.colourScheme = ColourScheme::Difference;
  FigureOptions options;
  options.contours.enabled = true;
  options.contours.first = 1;
  options.contours.step = 1;
  options.atoms.bonds = options.atoms.screenLabels = options.atoms.scaleBar = true;
  const auto t0 = std::chrono::steady_clock::now();
  const Status drawn = DrawSectionPicture(scene.model, scene.atoms, Flags, image, options, scene.stats);
  const auto t1 = std::chrono::steady_clock::now();
  if (!drawn) return -1;
  return std::chrono::duration<double>(t1 - t0).count();
}

double OldFrame(Scene& scene, QImage& image) {
  scene.model.display.pixelBlock = 3;
  scene.model.display.gridSampling = GridSampling::Nearest;
  scene.model.display.colourScheme = ColourScheme::Classic;
  const auto t0 = std::chrono::steady_clock::now();
  DrawSectionPicture(scene.model, scene.atoms, Flags, image, FigureOptions(), scene.stats);
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_WindowFrame(benchmark::State& state) {
  EnsureGuiApplication();
  Scene scene;
  if (!PrepareExample(scene)) {
    state.SkipWithError("example not found, map failed or no molecule plane");
    return;
  }
  QImage image(Width, Height, QImage::Format_RGB32);
  double fresh = 0, old = 0, cpu = 0;
  for (auto _ : state) {
    const double c0 = ProcessCpuSeconds();
    const double t = NewFrame(scene, image);
    cpu += ProcessCpuSeconds() - c0;
    if (t < 0) {
      state.SkipWithError("the figure was refused");
      return;
    }
    fresh += t;
    old += OldFrame(scene, image);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ms/frame"] = 1000 * fresh / n;
  state.counters["cpu ms/frame"] = 1000 * cpu / n;
  state.counters["old ms/frame"] = 1000 * old / n;
  state.counters["ratio"] = fresh / old;
}

// The new frame's parts: the samples, the contour lines of them, the whole
// figure built from the map (samples, shading, contours), and its painting.
void BM_WindowFrameParts(benchmark::State& state) {
  EnsureGuiApplication();
  Scene scene;
  if (!PrepareExample(scene)) {
    state.SkipWithError("example not found, map failed or no molecule plane");
    return;
  }
  QImage image(Width, Height, QImage::Format_RGB32);
  NewFrame(scene, image);
  using Clock = std::chrono::steady_clock;
  double sampling = 0, contouring = 0, building = 0, painting = 0;
  FigureOptions options;
  options.contours = ContourSettings{true, ContourUnit::Sigma, 1, 1, false};
  options.atoms.bonds = options.atoms.screenLabels = options.atoms.scaleBar = true;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const int block = FigureSampleBlock(scene.model);
    const std::vector<float> samples = SectionSamples(scene.model, FourierSummation::Parallel, block);
    const auto t1 = Clock::now();
    std::vector<float> levels;
    for (float l = scene.stats.rms; l < scene.stats.max; l += scene.stats.rms) levels.push_back(l);
    const auto lines = TraceContours(samples.data(), Width / block, Height / block, levels);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(lines.data());
    sampling += std::chrono::duration<double>(t1 - t0).count();
    contouring += std::chrono::duration<double>(t2 - t1).count();
    // The whole figure (samples, shading, contours), then its painting.
    const auto t3 = Clock::now();
    auto figure = BuildSectionFigure(scene.model, Flags, options, scene.stats, image.size());
    const auto t4 = Clock::now();
    if (figure) {
      QPainter painter(&image);
      PaintSectionFigure(painter, *figure, scene.model, scene.atoms, Flags);
    }
    const auto t5 = Clock::now();
    building += std::chrono::duration<double>(t4 - t3).count();
    painting += std::chrono::duration<double>(t5 - t4).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["sampling ms"] = 1000 * sampling / n;
  state.counters["contours ms"] = 1000 * contouring / n;
  state.counters["figure ms"] = 1000 * building / n;
  state.counters["painting ms"] = 1000 * painting / n;
  state.counters["sample block"] = FigureSampleBlock(scene.model);
}

}  // namespace

BENCHMARK(BM_WindowFrameParts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace zelka

#include "view/section_image.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>

#include "calc/task_pool.h"
#include "model/rounding.h"
#include "view/density_probe.h"
#include "view/fourier_block.h"
#include "view/section_frame.h"

namespace zelka {

namespace {

// Where the samples of the bitmap lie: the frame in units of g pixels.
struct SampleFrame {
  Mat3f toFraction;  // frame.toFraction with every element times g
  int offX, offY;    // bitmap column and row of the rounded cell corner
  float z;           // plane depth from the cell corner, in units of g
  float layerStep;   // sectionStep in units of g
  int layers;

  Vec3f Point(int bx, int by) const {
    return {static_cast<float>(bx - offX), static_cast<float>(by - offY), z};
  }
};

SampleFrame MakeSampleFrame(const MapModel& model, int block = 0) {
  const int g = block > 0 ? block : model.display.pixelBlock;
  SampleFrame s{};
  s.toFraction = model.frame.toFraction;
  for (auto& row : s.toFraction) {
    for (float& e : row) e = e * g;
  }
  // 64-bit sums: the origin may sit at the edge of the int range.
  s.offX = RoundHalfAway(
      static_cast<float>(std::int64_t{model.frame.originX} + model.frame.cellCornerX) / g);
  s.offY = RoundHalfAway(
      static_cast<float>(std::int64_t{model.frame.originY} + model.frame.cellCornerY) / g);
  s.z = -(model.frame.cellCornerZ + model.frame.sectionOffset) / g;
  s.layerStep = model.frame.stepPixels / g;
  s.layers = model.display.depthLayers;
  return s;
}

// Samples first .. first + n - 1 of the bw-wide bitmap in row order.
struct SampleRun {
  int first, n, bw;
  Vec3f Point(const SampleFrame& s, int j) const {
    const int i = first + std::min(j, n - 1);  // lanes past the end repeat the last sample
    return s.Point(i % bw, i / bw);
  }
};

// The quantised fraction of frame point p on layer k, as FourierValueAt
// forms it.
Vec3i QuantisedPoint(const SampleFrame& s, Vec3f p, int k) {
  p[2] = s.z + k * s.layerStep;
  const Vec3f f = FrameToFraction(s.toFraction, p);
  return {RoundHalfAway(1024 * f[0]), RoundHalfAway(1024 * f[1]), RoundHalfAway(1024 * f[2])};
}

// Fourier values of a run of samples, as FourierValueAt gives them.
void FourierBlock(FourierBlockKernel kernel, const FourierTermArrays& terms, const SampleFrame& s,
                  const SampleRun& run, float* values) {
  alignas(64) std::uint32_t X0[FourierBlockSamples], X1[FourierBlockSamples], X2[FourierBlockSamples];
  alignas(64) float sums[FourierBlockSamples];
  const int layers = std::max(s.layers, 0);
  std::fill(sums, sums + FourierBlockSamples, 0.0f);
  for (int k = -layers; k <= layers; ++k) {
    for (int j = 0; j < FourierBlockSamples; ++j) {
      const Vec3i X = QuantisedPoint(s, run.Point(s, j), k);
      X0[j] = static_cast<std::uint32_t>(X[0]);
      X1[j] = static_cast<std::uint32_t>(X[1]);
      X2[j] = static_cast<std::uint32_t>(X[2]);
    }
    kernel(terms, CosineTable().data(), X0, X1, X2, sums);
  }
  for (int j = 0; j < run.n; ++j) values[j] = layers != 0 ? sums[j] / layers : sums[j];
}

void WriteRowColours(const float* values, int count, const LevelScale& scale, bool negative,
                     ColourScheme scheme, std::uint8_t* row) {
  for (int bx = 0; bx < count; ++bx) {
    const BgrColor c = LevelColor(DensityLevel(values[bx], scale), negative, scheme);
    row[3 * bx] = c.blue;
    row[3 * bx + 1] = c.green;
    row[3 * bx + 2] = c.red;
  }
}

}  // namespace

SectionBitmap::SectionBitmap(int w, int h) {
  if (w < 1 || h < 1) return;
  width = w;
  height = h;
  bytes.assign(static_cast<std::size_t>(w) * h * 3, 255);
}

BgrColor LevelColor(int L, bool drawNegative, ColourScheme scheme) {
  if (!drawNegative && L < 0) L = 0;
  auto rgb = [](int r, int g, int b) {
    return BgrColor{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                    static_cast<std::uint8_t>(r)};
  };
  if (scheme == ColourScheme::Difference) {
    if (L >= 512) return rgb(0, 128, 0);
    if (L >= 256) return rgb(0, 255 - (L - 256) / 2, 0);
    if (L >= 0) return rgb(255 - L, 255, 255 - L);
    if (L >= -255) return rgb(255, 255 + L, 255 + L);
    if (L >= -511) return rgb(255 - (-L - 256) / 2, 0, 0);
    return rgb(128, 0, 0);
  }
  if (L >= 512) return rgb(255, 0, 0);
  if (L >= 256) return rgb(L - 256, 0, 0);
  if (L >= 1) return rgb(255 - L, 255 - L, 255 - L);
  if (L >= -255) return rgb(255 + L, 255, 255 + L);
  if (L >= -511) return rgb(0, 511 + L, -256 - L);
  return rgb(0, 0, 255);
}

LevelScale MakeLevelScale(int colorLevels, float densityScale) {
  const int levels = std::max(colorLevels, 1);
  return {levels * densityScale / 512, 512.0f / levels};
}

int DensityLevel(float value, const LevelScale& scale) {
  // Beyond 2^20 every level is saturated; the clamp keeps the conversions defined.
  constexpr float Limit = 1 << 20;
  const float scaled = value * scale.k1;
  const int v = std::isnan(scaled) ? 0 : static_cast<int>(std::clamp(scaled, -Limit, Limit));
  return static_cast<int>(v * scale.k2);
}

int ReducedWidth(const DisplayOptions& display) {
  return display.pixelBlock < 1 ? 0 : std::max(display.imageWidth, 0) / display.pixelBlock;
}

int ReducedHeight(const DisplayOptions& display) {
  return display.pixelBlock < 1 ? 0 : std::max(display.imageHeight, 0) / display.pixelBlock;
}

namespace {

// Runs the samples of the reduced bitmap in `mode` (Grid or Fourier, whatever
// the model's display holds); rowSink(by, bx, values, n) receives
// samples bx .. bx + n - 1 of row by. The samples are taken in runs of
// FourierBlockSamples in row order (a run may span rows), spread over the cores;
// calls may come from several threads at once, for disjoint samples. With
// progress, the runs report from the workers and stop on its cancel flag
// (false is then returned and some samples were never handed on).
template <typename RowSink>
bool SampleSection(const MapModel& model, DensityMode mode, FourierSummation summation, int bw,
                   int bh, const RowSink& rowSink, const CalcProgress* progress = nullptr,
                   int block = 0) {
  const SampleFrame s = MakeSampleFrame(model, block);
  // Samples summed beforehand are handed on as they are.
  const bool summed = !model.fourierSamples.empty() &&
                      static_cast<long long>(bw) * bh == static_cast<long long>(model.fourierSamples.size());
  if (mode == DensityMode::Fourier && summation == FourierSummation::Parallel && summed &&
      progress == nullptr) {
    for (int by = 0; by < bh; ++by)
      rowSink(by, 0, model.fourierSamples.data() + static_cast<std::ptrdiff_t>(by) * bw, bw);
    return true;
  }
  if (mode == DensityMode::Fourier && summation == FourierSummation::Plain) {
    for (int by = 0; by < bh; ++by) {
      for (int bx = 0; bx < bw; ++bx) {
        const float value =
            FourierValueAt(model.terms, s.toFraction, s.Point(bx, by), s.layerStep, s.layers);
        rowSink(by, bx, &value, 1);
      }
    }
    return true;
  }
  const bool fourier = mode == DensityMode::Fourier;
  const FourierTermArrays terms = fourier ? FourierTermArrays(model.terms) : FourierTermArrays();
  static const FourierBlockKernel kernel = BestFourierKernel();
  const long long total = static_cast<long long>(bw) * bh;
  const int runs = static_cast<int>((total + FourierBlockSamples - 1) / FourierBlockSamples);
  std::atomic<int> done{0};
  ForEachTask(runs, nullptr, [&](int r, int) {
    if (progress != nullptr) {
      if (progress->Cancelled()) return;
      const int finished = done++;
      if (finished % 64 == 0) progress->Report(static_cast<double>(finished) / runs);
    }
    float values[FourierBlockSamples];
    const int first = r * FourierBlockSamples;
    const SampleRun run{first, static_cast<int>(std::min<long long>(FourierBlockSamples, total - first)), bw};
    if (fourier) {
      FourierBlock(kernel, terms, s, run, values);
    } else {
      for (int j = 0; j < run.n; ++j) {
        values[j] = GridValueAt(model.grid, s.toFraction, run.Point(s, j), s.layerStep, s.layers,
                                nullptr, model.display.gridSampling);
      }
    }
    // Handed on row by row.
    for (int j = 0; j < run.n;) {
      const int i = first + j;
      const int count = std::min(run.n - j, bw - i % bw);
      rowSink(i / bw, i % bw, values + j, count);
      j += count;
    }
  });
  return progress == nullptr || !progress->Cancelled();
}

}  // namespace

std::vector<Vec3i> FourierSamplePoints(const MapModel& model) {
  const int bw = ReducedWidth(model.display);
  const int bh = ReducedHeight(model.display);
  const SampleFrame s = MakeSampleFrame(model);
  const int layers = std::max(s.layers, 0);
  std::vector<Vec3i> points;
  points.reserve(static_cast<std::size_t>(bw) * bh * (2 * layers + 1));
  for (int by = 0; by < bh; ++by)
    for (int bx = 0; bx < bw; ++bx)
      for (int k = -layers; k <= layers; ++k) points.push_back(QuantisedPoint(s, s.Point(bx, by), k));
  return points;
}

std::vector<float> SectionSamples(const MapModel& model, FourierSummation summation, int block) {
  DisplayOptions display = model.display;
  if (block > 0 && display.densityMode == DensityMode::Grid) display.pixelBlock = block;
  const int bw = ReducedWidth(display);
  const int bh = ReducedHeight(display);
  std::vector<float> samples(static_cast<std::size_t>(bw) * bh, 0.0f);
  if (display.densityMode != DensityMode::Grid && display.densityMode != DensityMode::Fourier)
    return samples;
  SampleSection(model, display.densityMode, summation, bw, bh,
                [&](int by, int bx, const float* values, int n) {
    std::copy(values, values + n, samples.begin() + static_cast<std::ptrdiff_t>(by) * bw + bx);
  }, nullptr, display.pixelBlock);
  return samples;
}

bool SumFourierSection(const MapModel& model, std::vector<float>& samples,
                       const CalcProgress& progress) {
  const int bw = ReducedWidth(model.display);
  const int bh = ReducedHeight(model.display);
  std::vector<float> summed(static_cast<std::size_t>(bw) * bh, 0.0f);
  // With progress the sum never takes samples summed before.
  const bool finished = SampleSection(
      model, DensityMode::Fourier, FourierSummation::Parallel, bw, bh,
      [&](int by, int bx, const float* values, int n) {
        std::copy(values, values + n, summed.begin() + static_cast<std::ptrdiff_t>(by) * bw + bx);
      },
      &progress);
  if (!finished) return false;
  progress.Report(1.0);
  samples = std::move(summed);
  return true;
}

SectionBitmap RenderDensityImage(const MapModel& model, int flags, FourierSummation summation) {
  SectionBitmap bitmap(ReducedWidth(model.display), ReducedHeight(model.display));
  const bool fill = (flags & DrawDensity) != 0 && model.display.densityScale != 0 &&
                    (model.display.densityMode == DensityMode::Grid ||
                     model.display.densityMode == DensityMode::Fourier);
  if (!fill || bitmap.width == 0) return bitmap;
  const LevelScale scale = MakeLevelScale(model.display.colorLevels, model.display.densityScale);
  const bool negative = (flags & DrawNegative) != 0;
  SampleSection(model, model.display.densityMode, summation, bitmap.width, bitmap.height,
                [&](int by, int bx, const float* values, int n) {
                  WriteRowColours(values, n, scale, negative, model.display.colourScheme,
                                  bitmap.Row(by) + 3 * bx);
                });
  return bitmap;
}

}  // namespace zelka

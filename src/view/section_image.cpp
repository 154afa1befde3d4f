#include "view/section_image.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <system_error>
#include <thread>

#include "model/rounding.h"
#include "view/density_probe.h"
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

SampleFrame MakeSampleFrame(const MapModel& model) {
  const int g = model.display.pixelBlock;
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

// Runs rowTask(row) for every row, spread over the cores; each row is taken
// by exactly one thread.
void ForEachRow(int rows, const std::function<void(int)>& rowTask) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const int threads = std::min(rows, static_cast<int>(std::min(cores, 64u)));
  std::atomic<int> next{0};
  auto work = [&] {
    for (int row = next++; row < rows; row = next++) rowTask(row);
  };
  std::vector<std::thread> pool;
  for (int i = 1; i < threads; ++i) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads: the others take their rows
    }
  }
  work();
  for (auto& t : pool) t.join();
}

// The term list as separate arrays, so that one term is applied to a whole
// block of samples at once.
struct TermArrays {
  std::vector<std::uint32_t> h, k, l, phase;
  std::vector<float> amp;
  int count = 0;

  TermArrays() = default;
  explicit TermArrays(const FourierTerms& terms) {
    count = std::max(terms.count(), 0);
    h.resize(count), k.resize(count), l.resize(count), phase.resize(count), amp.resize(count);
    for (int t = 0; t < count; ++t) {
      h[t] = static_cast<std::uint32_t>(terms.hkl[t][0]);
      k[t] = static_cast<std::uint32_t>(terms.hkl[t][1]);
      l[t] = static_cast<std::uint32_t>(terms.hkl[t][2]);
      phase[t] = static_cast<std::uint32_t>(terms.phaseIndex[t]);
      amp[t] = terms.amplitude[t];
    }
  }
};

constexpr int BlockSamples = 32;

// Adds every term, in list order, to the running sums of a block of samples
// at the quantised points (X0, X1, X2): for each sample the same operations in
// the same order as AddFourierTerms, so the sums agree bit for bit. The lanes
// are independent, which lets the compiler vectorise across them (with AVX2
// gathers where the processor has them). No clone may enable FMA: a fused
// multiply-add rounds once where the plain sum rounds twice.
__attribute__((target_clones("avx2", "default"), optimize("O3"))) void AddTermsToBlock(
    const TermArrays& terms, const float* __restrict cosTable, const std::uint32_t* __restrict X0,
    const std::uint32_t* __restrict X1, const std::uint32_t* __restrict X2,
    float* __restrict sums) {
  const std::uint32_t* H = terms.h.data();
  const std::uint32_t* K = terms.k.data();
  const std::uint32_t* L = terms.l.data();
  const std::uint32_t* P = terms.phase.data();
  const float* A = terms.amp.data();
  for (int t = 0; t < terms.count; ++t) {
    const std::uint32_t h = H[t], k = K[t], l = L[t], p = P[t];
    const float a = A[t];
    for (int j = 0; j < BlockSamples; ++j) {
      // Wrapping 32-bit phase; |arg| mod 1024 is arg mod 1024 or its negative.
      const std::uint32_t arg = p + h * X0[j] + k * X1[j] + l * X2[j];
      const std::uint32_t magnitude = static_cast<std::int32_t>(arg) < 0 ? 0u - arg : arg;
      const int index = static_cast<int>(magnitude & 1023u);
      sums[j] = sums[j] + a * cosTable[index];
    }
  }
}

// Fourier values of samples bx0 .. bx0 + n - 1 of row by, as FourierValueAt
// gives them.
void FourierBlock(const TermArrays& terms, const SampleFrame& s, int bx0, int by, int n,
                  float* values) {
  alignas(64) std::uint32_t X0[BlockSamples], X1[BlockSamples], X2[BlockSamples];
  alignas(64) float sums[BlockSamples];
  const int layers = std::max(s.layers, 0);
  std::fill(sums, sums + BlockSamples, 0.0f);
  for (int k = -layers; k <= layers; ++k) {
    for (int j = 0; j < BlockSamples; ++j) {
      // Lanes past the row end repeat its last sample and are dropped.
      Vec3f p = s.Point(bx0 + std::min(j, n - 1), by);
      p[2] = s.z + k * s.layerStep;
      const Vec3f f = FrameToFraction(s.toFraction, p);
      X0[j] = static_cast<std::uint32_t>(RoundHalfAway(1024 * f[0]));
      X1[j] = static_cast<std::uint32_t>(RoundHalfAway(1024 * f[1]));
      X2[j] = static_cast<std::uint32_t>(RoundHalfAway(1024 * f[2]));
    }
    AddTermsToBlock(terms, CosineTable().data(), X0, X1, X2, sums);
  }
  for (int j = 0; j < n; ++j) values[j] = layers != 0 ? sums[j] / layers : sums[j];
}

void WriteRowColours(const float* values, int count, const LevelScale& scale, bool negative,
                     std::uint8_t* row) {
  for (int bx = 0; bx < count; ++bx) {
    const BgrColor c = LevelColor(DensityLevel(values[bx], scale), negative);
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

BgrColor LevelColor(int L, bool drawNegative) {
  if (!drawNegative && L < 0) L = 0;
  auto rgb = [](int r, int g, int b) {
    return BgrColor{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                    static_cast<std::uint8_t>(r)};
  };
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

// Runs the samples of the reduced bitmap row by row; rowSink(by, bx, values, n)
// receives samples bx .. bx + n - 1 of row by. Rows may arrive from several
// threads at once, each row from one thread.
template <typename RowSink>
void SampleSection(const MapModel& model, FourierSummation summation, int bw, int bh,
                   const RowSink& rowSink) {
  const SampleFrame s = MakeSampleFrame(model);
  if (model.display.densityMode == DensityMode::Fourier && summation == FourierSummation::Plain) {
    for (int by = 0; by < bh; ++by) {
      for (int bx = 0; bx < bw; ++bx) {
        const float value =
            FourierValueAt(model.terms, s.toFraction, s.Point(bx, by), s.layerStep, s.layers);
        rowSink(by, bx, &value, 1);
      }
    }
    return;
  }
  const TermArrays terms =
      model.display.densityMode == DensityMode::Fourier ? TermArrays(model.terms) : TermArrays();
  ForEachRow(bh, [&](int by) {
    float values[BlockSamples];
    for (int bx = 0; bx < bw; bx += BlockSamples) {
      const int n = std::min(BlockSamples, bw - bx);
      if (model.display.densityMode == DensityMode::Fourier) {
        FourierBlock(terms, s, bx, by, n, values);
      } else {
        for (int j = 0; j < n; ++j) {
          values[j] =
              GridValueAt(model.grid, s.toFraction, s.Point(bx + j, by), s.layerStep, s.layers);
        }
      }
      rowSink(by, bx, values, n);
    }
  });
}

}  // namespace

std::vector<float> SectionSamples(const MapModel& model, FourierSummation summation) {
  const int bw = ReducedWidth(model.display);
  const int bh = ReducedHeight(model.display);
  std::vector<float> samples(static_cast<std::size_t>(bw) * bh, 0.0f);
  if (model.display.densityMode != DensityMode::Grid &&
      model.display.densityMode != DensityMode::Fourier)
    return samples;
  SampleSection(model, summation, bw, bh, [&](int by, int bx, const float* values, int n) {
    std::copy(values, values + n, samples.begin() + static_cast<std::ptrdiff_t>(by) * bw + bx);
  });
  return samples;
}

SectionBitmap RenderDensityImage(const MapModel& model, int flags, FourierSummation summation) {
  SectionBitmap bitmap(ReducedWidth(model.display), ReducedHeight(model.display));
  const bool fill = (flags & DrawDensity) != 0 && model.display.densityScale != 0 &&
                    (model.display.densityMode == DensityMode::Grid ||
                     model.display.densityMode == DensityMode::Fourier);
  if (!fill || bitmap.width == 0) return bitmap;
  const LevelScale scale = MakeLevelScale(model.display.colorLevels, model.display.densityScale);
  const bool negative = (flags & DrawNegative) != 0;
  SampleSection(model, summation, bitmap.width, bitmap.height,
                [&](int by, int bx, const float* values, int n) {
                  WriteRowColours(values, n, scale, negative, bitmap.Row(by) + 3 * bx);
                });
  return bitmap;
}

}  // namespace zelka

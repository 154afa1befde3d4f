/*
 * Samples density at a frame point over a slab of layers stepped along frame z. It takes either
 * the nearest grid point of the map or a Fourier sum with an integer phase and a 1024-entry cosine
 * table. SumOverSlab walks the layers and carries one running sum, while the grid and Fourier
 * samplers each add one layer. ProbeAtPixel ties this to the model: it sets probePoint and
 * cursorPoint from a pixel and samples by densityMode. It then measures the distance from the
 * anchor and moves anchorZ onto the plane.
 */
#include "view/density_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/rounding.h"
#include "view/section_frame.h"

namespace zelka {

namespace {

// Nearest grid index for a fraction in [0, 1); the top half-step wraps to 0.
int NearestGridIndex(int n, float fraction) {
  // Example: n = 10 and fraction 0.97 round to 10, which wraps to index 0 of the periodic grid.
  const int i = RoundHalfAway(n * fraction);
  return i >= n ? 0 : i;
}

// Runs addLayer(fraction, sum) for the layers k = -n ... n of the slab around
// point, in that order, carrying one running sum; over n when n > 0. The grid
// sampler leaves z alone without layers, the summation always sets it.
template <typename AddLayer>
float SumOverSlab(const Mat3f& toFraction, Vec3f p, float layerStep, int layers, bool shiftAlways,
                  Vec3f* lastFraction, AddLayer addLayer) {
  const int n = std::max(layers, 0);
  const float z0 = p[2];
  float sum = 0;
  Vec3f f{};
  for (int k = -n; k <= n; ++k) {
    // With layers = 1 the slab is z0 - step, z0, z0 + step.
    if (shiftAlways || n != 0) p[2] = z0 + k * layerStep;
    f = FrameToFraction(toFraction, p);
    sum = addLayer(f, sum);
  }
  if (lastFraction != nullptr) *lastFraction = f;
  if (n != 0) sum = sum / n;
  return sum;
}

}  // namespace

float GridValueAt(const GridMap& grid, const Mat3f& toFraction, const Vec3f& point, float layerStep,
                  int layers, Vec3f* lastFraction) {
  if (!grid.calculated) return 0;
  return SumOverSlab(toFraction, point, layerStep, layers, false, lastFraction,
                     [&](Vec3f& f, float sum) {
                       // Each coordinate is wrapped into [0, 1) before it is turned into a grid
                       // index.
                       for (float& c : f) c = WrapIntoCell(c);
                       const int ix = NearestGridIndex(grid.nx, f[0]);
                       const int iy = NearestGridIndex(grid.ny, f[1]);
                       const int iz = NearestGridIndex(grid.nz, f[2]);
                       return sum + grid.At(ix, iy, iz);
                     });
}

float AddFourierTerms(const FourierTerms& terms, const Vec3i& X, float sum) {
  const int count = terms.count();
  const auto& cosine = CosineTable();
  for (int t = 0; t < count; ++t) {
    const Vec3i& h = terms.hkl[t];
    // 32-bit arithmetic that wraps instead of overflowing.
    const auto arg = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(terms.phaseIndex[t]) +
        static_cast<std::uint32_t>(h[0]) * static_cast<std::uint32_t>(X[0]) +
        static_cast<std::uint32_t>(h[1]) * static_cast<std::uint32_t>(X[1]) +
        static_cast<std::uint32_t>(h[2]) * static_cast<std::uint32_t>(X[2]));
    // A negative phase indexes by its magnitude, which relies on cosine being even; the mask then
    // reduces it modulo 1024. Example: arg -1030 gives magnitude 1030 and index 6.
    const std::uint32_t magnitude =
        arg < 0 ? 0u - static_cast<std::uint32_t>(arg) : static_cast<std::uint32_t>(arg);
    sum = sum + terms.amplitude[t] * cosine[magnitude & 1023u];
  }
  return sum;
}

float FourierValueAt(const FourierTerms& terms, const Mat3f& toFraction, const Vec3f& point,
                     float layerStep, int layers, Vec3f* lastFraction) {
  return SumOverSlab(toFraction, point, layerStep, layers, true, lastFraction,
                     [&](const Vec3f& f, float sum) {
                       // Example: a fraction of 0.25 becomes 256 of the 1024 steps along that
                       // edge.
                       const Vec3i X{RoundHalfAway(1024 * f[0]), RoundHalfAway(1024 * f[1]),
                                     RoundHalfAway(1024 * f[2])};
                       return AddFourierTerms(terms, X, sum);
                     });
}

float GridValueAtProbe(MapModel& model) {
  return GridValueAt(model.grid, model.frame.toFraction, model.frame.probePoint,
                     model.frame.stepPixels, model.display.depthLayers, &model.frame.probeFraction);
}

float FourierValueAtProbe(MapModel& model) {
  return FourierValueAt(model.terms, model.frame.toFraction, model.frame.probePoint,
                        model.frame.stepPixels, model.display.depthLayers,
                        &model.frame.probeFraction);
}

ProbeResult ProbeAtPixel(MapModel& model, int px, int py) {
  ProbeResult result{};
  model.frame.probePoint = FramePointAtPixel(model, px, py);
  // probePoint stays an unwrapped frame point, while cursorPoint is the same spot wrapped into the
  // cell.
  const Vec3f c = FrameToFraction(model.frame.toFraction, model.frame.probePoint);
  for (int i = 0; i < 3; ++i) model.frame.cursorPoint[i] = WrapIntoCell(c[i]);
  // With DensityMode::None neither branch runs, and value stays 0 from the value-initialised
  // result.
  if (model.display.densityMode == DensityMode::Grid) result.value = GridValueAtProbe(model);
  if (model.display.densityMode == DensityMode::Fourier) result.value = FourierValueAtProbe(model);
  result.fraction = model.frame.cursorPoint;
  const float dx = px - model.frame.anchorX;
  const float dy = py - model.frame.anchorY;
  // The plane's frame z is -sectionOffset. Example: an anchor on the same plane, 3 and 4 pixels
  // away at 0.1 Angstrom per pixel, lies 0.5 Angstrom off.
  const float dz = -model.frame.sectionOffset - model.frame.anchorZ;
  result.distance = std::sqrt(dx * dx + dy * dy + dz * dz) * model.frame.angstromPerPixel;
  // Only anchorZ moves here, so the next probe measures from this plane; anchorX and anchorY are
  // left to the caller.
  model.frame.anchorZ = -model.frame.sectionOffset;
  return result;
}

}  // namespace zelka

/// @file
/// @brief The density image of the section: levels, colours and the reduced
/// 24-bit bitmap of one sample per pixelBlock x pixelBlock screen pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "calc/calc_progress.h"
#include "model/map_model.h"

namespace zelka {

/// A 24-bit bitmap: rows from the top, pixels from the left, each pixel the
/// bytes blue, green, red; rows are packed without padding. New bitmaps are white.
struct SectionBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;

  SectionBitmap() = default;
  /// A white bitmap; a side below 1 gives an empty bitmap.
  SectionBitmap(int w, int h);

  std::uint8_t* Row(int y) { return bytes.data() + static_cast<std::size_t>(y) * width * 3; }
  const std::uint8_t* Row(int y) const {
    return bytes.data() + static_cast<std::size_t>(y) * width * 3;
  }
};

/// One pixel of the bitmap.
struct BgrColor {
  std::uint8_t blue, green, red;
  bool operator==(const BgrColor&) const = default;
};

/// Colour of level L: red from 512 on, black rising to red from 256, light grey
/// falling to black from 1 to 255, white at 0 falling to green at -255, green
/// turning to blue down to -511, blue from -512. Without drawNegative every
/// negative level is drawn as level 0 (white). That is the Classic scheme; the
/// Difference scheme runs from white at 0 to green at 255 and dark green from
/// 512 on, and from white to red at -255 and dark red from -512 on.
BgrColor LevelColor(int level, bool drawNegative, ColourScheme scheme = ColourScheme::Classic);

/// The two factors of the level formula: k1 = colorLevels * densityScale / 512
/// and k2 = 512 / colorLevels.
struct LevelScale {
  float k1;
  float k2;
};
LevelScale MakeLevelScale(int colorLevels, float densityScale);

/// L = trunc(trunc(value * k1) * k2): the lower edge, towards zero, of the band
/// of 512 / colorLevels levels that the value falls in. Values beyond any band
/// (and NaN, as 0) are clamped before the conversion so that it stays defined.
int DensityLevel(float value, const LevelScale& scale);

/// How the Fourier section is summed: split over the cores in blocks of
/// samples (the default), or one sample after the other through the plain
/// evaluator. Both give the same bits.
enum class FourierSummation { Parallel, Plain };

/// Width and height of the reduced bitmap: imageWidth / pixelBlock and
/// imageHeight / pixelBlock, truncated (0 for a block below 1).
int ReducedWidth(const DisplayOptions& display);
int ReducedHeight(const DisplayOptions& display);

/// The density samples of the reduced bitmap, row by row (bw x bh values, 0
/// without a density source): sample (bx, by) is taken at screen pixel
/// (g bx, g by), g = pixelBlock, within the rounding of the cell corner to
/// whole blocks, from the grid map (DensityMode::Grid) or by Fourier summation
/// (DensityMode::Fourier), averaged over the slab with its layers sectionStep apart.
/// With `block` above 0 the samples of the grid map are taken every `block`
/// pixels instead of every pixelBlock (the Fourier section keeps pixelBlock).
std::vector<float> SectionSamples(const MapModel& model,
                                  FourierSummation summation = FourierSummation::Parallel,
                                  int block = 0);

/// The samples SectionSamples gives in DensityMode::Fourier, summed for the
/// terms, frame and display of `model`, reporting to `progress` from the
/// workers. `model` is read while the sum runs: off the window's thread, pass
/// a copy. False, with `samples` untouched, when the sum stopped on the
/// progress's cancel flag. Put into MapModel::fourierSamples, the samples are
/// drawn without summing again.
bool SumFourierSection(const MapModel& model, std::vector<float>& samples,
                       const CalcProgress& progress);

/// The quantised fractional points (1/1024 of the cell edges) at which the
/// Fourier section sums the terms: for each sample of the reduced bitmap in
/// row order, one point per layer from -depthLayers to depthLayers. Sample i
/// of SectionSamples in DensityMode::Fourier is the sum over its layers, in
/// that order, of AddFourierTerms at these points, over the layers when there
/// are any.
std::vector<Vec3i> FourierSamplePoints(const MapModel& model);

/// The reduced bitmap of the section under the current frame (UpdateFrame must
/// have run): with DrawDensity set, densityScale not 0 and a density source,
/// each pixel is the colour of the level of its sample; otherwise the bitmap
/// stays white. The model is not changed.
SectionBitmap RenderDensityImage(const MapModel& model, int flags,
                                 FourierSummation summation = FourierSummation::Parallel);

}  // namespace zelka

/*
 * Tests how density becomes the section bitmap. LevelColor maps a level on a scale of plus and
 * minus 512 to a colour in two schemes. DensityLevel quantises a scaled value onto that scale.
 * SectionSamples and RenderDensityImage sample the map once per block of pixels. Models are
 * orthogonal cells after Home, filled either with a grid layered along c or with random Fourier
 * terms, and one test uses real terms loaded from a structure. Several tests tie the renderer to
 * ProbeAtPixel, which gives the read-out value, and require the parallel Fourier sum to match the
 * plain one bit for bit.
 */
#include "view/section_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "calc/map_request.h"
#include "core/structure_loading.h"
#include "model/crystal.h"
#include "model/rounding.h"
#include "view/density_probe.h"
#include "view/section_frame.h"
#include "view/section_view.h"

namespace zelka {

namespace {

// BgrColor holds blue, green, red in that order. Rgb takes the usual order so the tables below
// read naturally.
BgrColor Rgb(int r, int g, int b) {
  return {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r)};
}

TEST(LevelColor, FollowsTheTableAtItsBoundariesAndExamples) {
  const struct {
    int level;
    BgrColor color;
  } cases[] = {
      {600, Rgb(255, 0, 0)},     {512, Rgb(255, 0, 0)},      {511, Rgb(255, 0, 0)},
      {384, Rgb(128, 0, 0)},     {256, Rgb(0, 0, 0)},        {255, Rgb(0, 0, 0)},
      {128, Rgb(127, 127, 127)}, {1, Rgb(254, 254, 254)},    {0, Rgb(255, 255, 255)},
      {-1, Rgb(254, 255, 254)},  {-128, Rgb(127, 255, 127)}, {-255, Rgb(0, 255, 0)},
      {-256, Rgb(0, 255, 0)},    {-384, Rgb(0, 127, 128)},   {-511, Rgb(0, 0, 255)},
      {-512, Rgb(0, 0, 255)},    {-9000, Rgb(0, 0, 255)},
  };
  // From the cases: 0 to 255 fades white to black (128 gives grey 127), and 256 to 512 goes from
  // black to red (384 gives red 128). 0 to -255 fades white to green, and -256 to -512 goes from
  // green to blue. Beyond 512 either way the end colour is held.
  for (const auto& c : cases) EXPECT_EQ(LevelColor(c.level, true), c.color) << c.level;
}

TEST(LevelColor, ShowsNegativeLevelsWhiteWithoutDrawNegative) {
  for (int level : {-1, -128, -256, -384, -512, -100000}) {
    // Without drawNegative every negative level is white, however large, while positive levels
    // keep their colours.
    EXPECT_EQ(LevelColor(level, false), Rgb(255, 255, 255)) << level;
  }
  EXPECT_EQ(LevelColor(384, false), Rgb(128, 0, 0));
}

TEST(LevelColor, TheDifferenceSchemeIsGreenAboveAndRedBelow) {
  const struct {
    int level;
    BgrColor color;
  } cases[] = {
      {0, Rgb(255, 255, 255)},  {128, Rgb(127, 255, 127)}, {255, Rgb(0, 255, 0)},
      {384, Rgb(0, 191, 0)},    {600, Rgb(0, 128, 0)},     {-128, Rgb(255, 127, 127)},
      {-255, Rgb(255, 0, 0)},   {-384, Rgb(191, 0, 0)},    {-9000, Rgb(128, 0, 0)},
  };
  // Positives fade white to full green at 255, then darken to green 128 from 512 on (384 gives
  // 191). Negatives mirror this in red.
  for (const auto& c : cases)
    EXPECT_EQ(LevelColor(c.level, true, ColourScheme::Difference), c.color) << c.level;
  EXPECT_EQ(LevelColor(-200, false, ColourScheme::Difference), Rgb(255, 255, 255));
}

TEST(DensityLevel, TruncatesTheScaledValueWith512Levels) {
  const LevelScale scale = MakeLevelScale(512, 2.0f);
  // With 512 levels and scale 2, 100.7 becomes 201.4 and truncates to 201. The negative value
  // truncates towards zero to -201, and 0.49 becomes 0.98, which gives 0.
  EXPECT_EQ(DensityLevel(100.7f, scale), 201);
  EXPECT_EQ(DensityLevel(-100.7f, scale), -201);
  EXPECT_EQ(DensityLevel(0.49f, scale), 0);
}

TEST(DensityLevel, QuantisesIntoBandsTowardsZero) {
  // Eight levels: bands of 64 on the 512 scale, the lower edge towards zero.
  const LevelScale eight = MakeLevelScale(8, 1.0f);
  // The band width is 512 / 8 = 64. 200 holds three whole bands, so it gives 192, 511 gives 448,
  // and only 512 itself reaches 512.
  EXPECT_EQ(DensityLevel(63.9f, eight), 0);
  EXPECT_EQ(DensityLevel(64.0f, eight), 64);
  EXPECT_EQ(DensityLevel(200.0f, eight), 192);
  EXPECT_EQ(DensityLevel(511.0f, eight), 448);
  EXPECT_EQ(DensityLevel(512.0f, eight), 512);
  EXPECT_EQ(DensityLevel(-200.0f, eight), -192);
  // One level: white below one full band, then straight to the ends.
  const LevelScale one = MakeLevelScale(1, 1.0f);
  // With one level the band is all 512 wide, so anything short of a full band in either sign stays
  // at level 0.
  EXPECT_EQ(DensityLevel(511.9f, one), 0);
  EXPECT_EQ(DensityLevel(-511.9f, one), 0);
  EXPECT_EQ(DensityLevel(512.0f, one), 512);
  EXPECT_EQ(DensityLevel(-700.0f, one), -512);
}

TEST(DensityLevel, StaysDefinedForHugeAndNotANumberValues) {
  const LevelScale scale = MakeLevelScale(512, 1.0f);
  // Huge and infinite values saturate at or beyond the ends, and NaN gives level 0, which is
  // white.
  EXPECT_GE(DensityLevel(1e30f, scale), 512);
  EXPECT_LE(DensityLevel(-INFINITY, scale), -512);
  EXPECT_EQ(DensityLevel(NAN, scale), 0);
}

// An orthogonal cell shown after Home: frame x along a, y along b, z along c.
MapModel OrthogonalModel(float a, float b, float c, int width, int height) {
  MapModel model;
  model.crystal.SetCell({a, b, c, 90, 90, 90});
  FitFrameToImage(model, width, height);
  ResetFrame(model);
  model.display.pixelBlock = 3;
  UpdateFrame(model);
  // The probe at the image centre and the second update follow the repaint order, so the plane
  // passes through the cursor point before the layer spacing is set.
  ProbeAtPixel(model, model.display.imageWidth / 2, model.display.imageHeight / 2);
  UpdateFrame(model);
  // The layer spacing in pixels is the section step in Angstrom divided by Angstrom per pixel.
  model.frame.stepPixels = model.display.sectionStep / model.frame.angstromPerPixel;
  return model;
}

// A grid map whose value depends only on the point along c: v(iz) = iz^2.
void FillLayeredGrid(MapModel& model, int n) {
  model.grid.Resize(n, n, n);
  for (int iz = 0; iz < n; ++iz)
    std::fill_n(model.grid.Section(iz), model.grid.SectionSize(), float(iz * iz));
  // Marking the grid as calculated and choosing Grid mode makes the render draw it. Scale 1 leaves
  // the values unscaled.
  model.grid.calculated = 1;
  model.display.densityMode = DensityMode::Grid;
  model.display.densityScale = 1;
}

// The fixed seed makes the terms the same on every run. Indices lie in -12..12, phase indices in
// -3000..3000 and amplitudes in -2..2, and the scale is 40 in Fourier mode.
void FillRandomTerms(MapModel& model, int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> index(-12, 12);
  std::uniform_int_distribution<int> phase(-3000, 3000);
  std::uniform_real_distribution<float> amp(-2, 2);
  model.terms.hkl.resize(count);
  model.terms.amplitude.resize(count);
  model.terms.phaseIndex.resize(count);
  for (int t = 0; t < count; ++t) {
    model.terms.hkl[t] = {index(random), index(random), index(random)};
    model.terms.amplitude[t] = amp(random);
    model.terms.phaseIndex[t] = phase(random);
  }
  model.display.densityMode = DensityMode::Fourier;
  model.display.densityScale = 40;
}

TEST(RenderDensityImage, GivesABitmapOfOneSamplePerBlock) {
  MapModel model = OrthogonalModel(10, 10, 10, 500, 400);
  model.display.pixelBlock = 3;
  const SectionBitmap bitmap = RenderDensityImage(model, DrawSection);
  // One sample per 3 by 3 block, with the division truncating: 500 / 3 = 166 and 400 / 3 = 133, at
  // 3 bytes per pixel.
  EXPECT_EQ(bitmap.width, 166);
  EXPECT_EQ(bitmap.height, 133);
  ASSERT_EQ(bitmap.bytes.size(), 166u * 133u * 3u);
}

TEST(RenderDensityImage, StaysWhiteWithoutADensityToDraw) {
  MapModel model = OrthogonalModel(10, 10, 10, 60, 60);
  FillLayeredGrid(model, 20);
  const auto isWhite = [](const SectionBitmap& b) {
    return std::all_of(b.bytes.begin(), b.bytes.end(), [](auto v) { return v == 255; });
  };
  // The bitmap is white unless density is requested, the scale is non-zero and a density mode is
  // chosen. This holds in both Grid and Fourier modes.
  EXPECT_FALSE(isWhite(RenderDensityImage(model, DrawSection | DrawDensity)));
  EXPECT_TRUE(isWhite(RenderDensityImage(model, DrawSection)));  // grid toggle off
  model.display.densityScale = 0;
  EXPECT_TRUE(isWhite(RenderDensityImage(model, DrawSection | DrawDensity)));
  FillRandomTerms(model, 20, 1);
  model.display.densityScale = 0;  // white in the Fourier mode too
  EXPECT_TRUE(isWhite(RenderDensityImage(model, DrawSection | DrawDensity)));
  model.display.densityScale = 1;
  model.display.densityMode = DensityMode::None;
  EXPECT_TRUE(isWhite(RenderDensityImage(model, DrawSection | DrawDensity)));
}

TEST(RenderDensityImage, MapsTheLargestGridValueToTheEndOfTheScale) {
  MapModel model = OrthogonalModel(10, 10, 10, 90, 90);
  FillLayeredGrid(model, 20);
  // The plane through the cursor at z = 0.5 reads 100 everywhere; 100 is the
  // largest magnitude, so with Scale 1 it reaches level 512 (red).
  std::fill_n(model.grid.Section(10), 400, 100.0f);
  // This scale takes 100 to 512, which is red. Byte 2 of a pixel is red and byte 1 is green, since
  // the order is blue, green, red.
  model.display.densityScale = 512.0f / 100.0f;
  const SectionBitmap bitmap = RenderDensityImage(model, DrawSection | DrawDensity);
  EXPECT_EQ(bitmap.Row(0)[2], 255);
  EXPECT_EQ(bitmap.Row(0)[1], 0);
  std::fill_n(model.grid.Section(10), 400, -100.0f);
  const SectionBitmap blue = RenderDensityImage(model, DrawSection | DrawDensity | DrawNegative);
  // -100 reaches -512, which is blue, when DrawNegative is set. The same map without it gives
  // white, with green and red both 255.
  EXPECT_EQ(blue.Row(5)[0], 255);
  EXPECT_EQ(blue.Row(5)[2], 0);
  const SectionBitmap white = RenderDensityImage(model, DrawSection | DrawDensity);
  EXPECT_EQ(white.Row(5)[1], 255);
  EXPECT_EQ(white.Row(5)[2], 255);
}

TEST(RenderDensityImage, TakesTheSameSlabLayersAsTheReadoutAtEveryBlockSize) {
  for (int block = 1; block <= 10; ++block) {
    MapModel model = OrthogonalModel(10, 10, 10, 200, 200);
    FillLayeredGrid(model, 20);
    model.display.sectionStep = 0.9f;  // nearly two grid points along c
    model.frame.stepPixels = model.display.sectionStep / model.frame.angstromPerPixel;
    model.display.depthLayers = 1;
    model.display.pixelBlock = block;
    // Layers at z = 0.41, 0.5, 0.59: grid points 8, 10 and 12, summed and divided by 1.
    const float expected = 64 + 100 + 144;
    const std::vector<float> samples = SectionSamples(model);
    ASSERT_FALSE(samples.empty());
    // Every sample at every block size must be the three-layer sum, and so must the read-out at an
    // arbitrary pixel.
    for (float v : samples) ASSERT_EQ(v, expected) << "block " << block;
    EXPECT_EQ(ProbeAtPixel(model, 37, 81).value, expected);
  }
}

TEST(RenderDensityImage, SamplesTheScreenPixelAtTheTopLeftOfEachBlock) {
  // A grid varying along a: the sample of column bx must equal the read-out at
  // pixel g bx of the same row whenever the cell corner lies on a block edge.
  MapModel model = OrthogonalModel(10, 10, 10, 300, 300);
  model.grid.Resize(40, 40, 40);
  for (int z = 0; z < 40; ++z) {
    for (int i = 0; i < 1600; ++i) model.grid.Section(z)[i] = float(i / 40);
  }
  model.grid.calculated = 1;
  model.display.densityMode = DensityMode::Grid;
  model.display.pixelBlock = 3;
  // Shifting the anchor by 3 minus the corner's pixel mod 3 moves the corner to a multiple of 3.
  // For example, a corner at 151 gives 151 mod 3 = 1, a shift of 2, and 153.
  model.frame.anchorX += float(3 - (model.frame.originX + model.frame.cellCornerX) %
                                       3);  // move the corner onto a block edge
  model.frame.anchorY += float(3 - (model.frame.originY + model.frame.cellCornerY) % 3);
  UpdateFrame(model);
  ASSERT_EQ((model.frame.originX + model.frame.cellCornerX) % 3, 0);
  const std::vector<float> samples = SectionSamples(model);
  const int bw = ReducedWidth(model.display);
  for (int bx = 0; bx < bw; ++bx) {
    // The probe runs on a copy, so every probe starts from the same frame.
    MapModel probe = model;
    // Sample row 7 is the block starting at pixel row 21 = 3 * 7, and column bx starts at pixel 3
    // * bx.
    ASSERT_EQ(samples[static_cast<size_t>(7) * bw + bx], ProbeAtPixel(probe, 3 * bx, 21).value)
        << bx;
  }
}

TEST(RenderDensityImage, ParallelFourierSumEqualsThePlainOneBitForBit) {
  // The cell is made triclinic and turned after OrthogonalModel, so the sums run along a general
  // direction. Slabs of 0 and 2 depth layers are tried with several block sizes.
  for (int layers : {0, 2}) {
    for (int block : {1, 3, 4}) {
      MapModel model = OrthogonalModel(7.5f, 9.1f, 11.3f, 137, 101);
      model.crystal.SetCell({7.5f, 9.1f, 11.3f, 81, 97, 112});
      RotateFrame(model, 1, 2, 23);
      RotateFrame(model, 0, 2, -11);
      model.display.pixelBlock = block;
      UpdateFrame(model);
      model.display.depthLayers = layers;
      model.frame.stepPixels = 0.2f / model.frame.angstromPerPixel;
      FillRandomTerms(model, 211, 7 + layers + block);
      const std::vector<float> fast = SectionSamples(model, FourierSummation::Parallel);
      const std::vector<float> plain = SectionSamples(model, FourierSummation::Plain);
      ASSERT_EQ(fast.size(), plain.size());
      // memcmp compares bits, so a sign of zero or a last-bit difference counts as a mismatch too.
      ASSERT_EQ(std::memcmp(fast.data(), plain.data(), fast.size() * sizeof(float)), 0)
          << "layers " << layers << " block " << block;
      // And the plain render is the evaluator the read-out uses, sample by sample.
      const int bw = ReducedWidth(model.display);
      // The copy is scaled so that one probe pixel is one block. toFraction grows by the block
      // size and stepPixels shrinks by it, and the probe point is column 5, row 3 of the block
      // grid measured from the cell corner. Its depth is minus the corner depth plus the section
      // offset, in block units.
      MapModel probe = model;
      for (auto& row : probe.frame.toFraction) {
        for (float& e : row) e = e * block;
      }
      probe.frame.stepPixels = model.frame.stepPixels / block;
      probe.frame.probePoint = {
          float(5 - RoundHalfAway(float(model.frame.originX + model.frame.cellCornerX) / block)),
          float(3 - RoundHalfAway(float(model.frame.originY + model.frame.cellCornerY) / block)),
          -(model.frame.cellCornerZ + model.frame.sectionOffset) / block};
      const float single = FourierValueAtProbe(probe);
      // The single read-out value must match the plain sample at row 3, column 5 bit for bit.
      EXPECT_EQ(std::memcmp(&single, &plain[static_cast<size_t>(3) * bw + 5], sizeof(float)), 0);
      const SectionBitmap a = RenderDensityImage(model, DrawSection | DrawDensity | DrawNegative);
      const SectionBitmap b = RenderDensityImage(model, DrawSection | DrawDensity | DrawNegative,
                                                 FourierSummation::Plain);
      // The colours must match too, so both summations feed the same level and colour step.
      EXPECT_EQ(a.bytes, b.bytes);
    }
  }
}

// Real terms (sucrose, P 1 21 1, the 6404 terms of its reflection file) on a
// turned section through a slab of three layers: the blocked sum equals the
// plain loop bit for bit, and each sample equals a double-precision sum with
// exact cosines at the points FourierSamplePoints gives.
TEST(RenderDensityImage, FourierSectionOfRealTermsEqualsThePlainLoop) {
  MapModel model;
  AtomList atoms;
  const std::string dir = std::string(ZELKA_TEST_DATA) + "/sucrose_P21/";
  // ZELKA_TEST_DATA is a compile definition naming the test data directory.
  ASSERT_TRUE(LoadStructure({dir + "sucrose.cif", 0, dir + "sucrose.fcf"}, model, atoms).ok());
  SizeView(model, 157, 122);
  ResetFrame(model);
  RefreshView(model, 78, 61);
  ApplyViewOptions(model, {1.0f, 1.0, 0.2f, 0.2f, 3, 512});
  ResetFrame(model);
  RefreshView(model, 78, 61);
  model.grid.step = 0.3f;
  ASSERT_TRUE(RequestMap(model, {MapCoefficient::Fobs, MapKind::Fourier, {}, {}}).ok());
  ASSERT_GT(model.terms.count(), 6000);
  RotateFrame(model, 1, 2, 17);
  UpdateFrame(model);
  model.display.densityMode = DensityMode::Fourier;
  // One depth layer on each side gives the three layers named above.
  ASSERT_EQ(model.display.depthLayers, 1);

  const std::vector<float> fast = SectionSamples(model, FourierSummation::Parallel);
  const std::vector<float> plain = SectionSamples(model, FourierSummation::Plain);
  // 52 by 40 is 157 / 3 by 122 / 3 truncated, one sample per 3 by 3 block.
  ASSERT_EQ(fast.size(), static_cast<std::size_t>(52 * 40));
  ASSERT_EQ(std::memcmp(fast.data(), plain.data(), fast.size() * sizeof(float)), 0);

  const std::vector<Vec3i> points = FourierSamplePoints(model);
  // Each sample has three integer points, one per layer, stored one after another.
  ASSERT_EQ(points.size(), 3 * fast.size());
  double scale = 0;
  // The sum of absolute amplitudes bounds each layer's sum, so the tolerance scales with it.
  for (float a : model.terms.amplitude) scale += std::fabs(a);
  // Phase arguments are counted in 1024ths of a turn, so this is the size of one count in radians.
  const double turn = 2 * 3.14159265358979323846 / 1024;
  // Every 13th sample is compared with the double-precision reference.
  for (std::size_t i = 0; i < fast.size(); i += 13) {
    double sum = 0;
    for (int layer = 0; layer < 3; ++layer) {
      const Vec3i& X = points[3 * i + layer];
      for (int t = 0; t < model.terms.count(); ++t) {
        const Vec3i& h = model.terms.hkl[t];
        const double arg = double(model.terms.phaseIndex[t]) + double(h[0]) * X[0] +
                           double(h[1]) * X[1] + double(h[2]) * X[2];
        // The phase index plus h·X is reduced mod 1024 before scaling to radians, so the cosine
        // sees an argument within one turn.
        sum += model.terms.amplitude[t] * std::cos(turn * std::fmod(arg, 1024.0));
      }
    }
    EXPECT_NEAR(fast[i], sum, 2e-5 * scale) << "sample " << i;
  }
}

}  // namespace

}  // namespace zelka

#include "view/density_probe.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/crystal.h"
#include "view/section_frame.h"

namespace zelka {

namespace {

// A frame of 100 pixels per cell edge along each axis, and a grid whose value
// at point (x, y, z) is 10000 x + 100 y + z, so that each sample names its point.
class DensityProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) model.frame.toFraction[i][i] = 0.01f;
    SetGrid(20, 10, 8, [](int x, int y, int z) { return 10000.0f * x + 100.0f * y + z; });
  }

  template <typename F>
  void SetGrid(int nx, int ny, int nz, F value) {
    model.grid.Resize(nx, ny, nz);
    for (int z = 0; z < nz; ++z) {
      for (int x = 0; x < nx; ++x) {
        for (int y = 0; y < ny; ++y) model.grid.values[model.grid.Index(x, y, z)] = value(x, y, z);
      }
    }
    model.grid.calculated = 1;
  }

  void SetTerms(std::vector<Vec3i> hkl, std::vector<float> amp, std::vector<int> phaseIndex) {
    model.terms.hkl = hkl;
    model.terms.amplitude = amp;
    model.terms.phaseIndex = phaseIndex;
    model.terms.phase.assign(hkl.size(), 0);
  }

  float GridAt(float fx, float fy, float fz) {
    model.frame.probePoint = {fx * 100, fy * 100, fz * 100};
    return GridValueAtProbe(model);
  }

  float FourierAt(float fx, float fy, float fz) {
    model.frame.probePoint = {fx * 100, fy * 100, fz * 100};
    return FourierValueAtProbe(model);
  }

  MapModel model;
};

TEST_F(DensityProbeTest, GridTakesTheNearestPointAndWraps) {
  EXPECT_EQ(GridAt(0, 0, 0), 0);
  EXPECT_EQ(GridAt(0.26f, 0.31f, 0.5f), 10000 * 5 + 100 * 3 + 4);
  // 0.999 of 20 points is 19.98, which rounds to 20 and wraps to 0.
  EXPECT_EQ(GridAt(0.999f, 0, 0), 0);
  // Halfway between points 2 and 3 takes 3.
  EXPECT_EQ(GridAt(0.125f, 0, 0), 30000);
  // Outside the cell the fraction is reduced first.
  EXPECT_EQ(GridAt(-0.74f, 1.31f, 2.5f), 10000 * 5 + 100 * 3 + 4);
  EXPECT_FLOAT_EQ(model.frame.probeFraction[0], 0.26f);
  EXPECT_FLOAT_EQ(model.frame.probeFraction[2], 0.5f);

  model.grid.calculated = 0;
  EXPECT_EQ(GridAt(0.26f, 0.31f, 0.5f), 0);
}

TEST_F(DensityProbeTest, SlabSumsTheLayersAndDividesByN) {
  SetGrid(20, 10, 8, [](int, int, int) { return 1.5f; });
  model.display.depthLayers = 1;
  model.frame.stepPixels = 12.5f;             // one grid step along c
  EXPECT_EQ(GridAt(0.3f, 0.3f, 0.5f), 4.5f);  // three layers of 1.5, divided by 1

  SetGrid(20, 10, 8, [](int, int, int z) { return static_cast<float>(z); });
  model.display.depthLayers = 2;
  // Layers at z = 2, 3, 4, 5, 6 (in eighths); their sum 20 over N = 2.
  EXPECT_EQ(GridAt(0.3f, 0.3f, 0.5f), 10.0f);
  EXPECT_EQ(model.frame.probePoint[2], 50.0f);           // restored
  EXPECT_FLOAT_EQ(model.frame.probeFraction[2], 0.75f);  // the last layer sampled

  SetTerms({{0, 0, 0}}, {2}, {0});
  EXPECT_FLOAT_EQ(FourierAt(0.3f, 0.3f, 0.5f), 5.0f);  // five layers of 2 over N = 2
  EXPECT_EQ(model.frame.probePoint[2], 50.0f);
}

TEST_F(DensityProbeTest, SingleFourierTerm) {
  SetTerms({{1, 0, 0}}, {1}, {0});
  EXPECT_EQ(FourierAt(0, 0, 0), 1);
  EXPECT_NEAR(FourierAt(0.25f, 0, 0), 0, 1e-6);
  EXPECT_NEAR(FourierAt(0.5f, 0, 0), -1, 1e-7);
  SetTerms({{1, 0, 0}}, {1}, {256});
  EXPECT_NEAR(FourierAt(0, 0, 0), 0, 1e-6);
  EXPECT_NEAR(FourierAt(0.25f, 0, 0), -1, 1e-7);
  EXPECT_FLOAT_EQ(model.frame.probeFraction[0], 0.25f);  // not reduced
}

TEST_F(DensityProbeTest, FourierValueIsPeriodicAndPhaseIndicesWrap) {
  SetTerms({{1, 2, -3}, {4, 0, 1}, {-2, 5, 7}}, {1.0f, 0.5f, 0.25f}, {-300, 2000, 77});
  const float here = FourierAt(0.137f, 0.42f, 0.891f);
  EXPECT_EQ(FourierAt(1.137f, -0.58f, 2.891f), here);
  // A phase index differing by whole turns changes nothing.
  SetTerms({{1, 2, -3}, {4, 0, 1}, {-2, 5, 7}}, {1.0f, 0.5f, 0.25f},
           {-300 + 1024 * 7, 2000 - 2048, 77 + 1024});
  EXPECT_EQ(FourierAt(0.137f, 0.42f, 0.891f), here);
  // Indices and coordinates far enough out to overflow 32 bits wrap, never trap.
  SetTerms({{2000000, 0, 0}}, {1.0f}, {0});
  EXPECT_TRUE(std::isfinite(FourierAt(1500, 0, 0)));
}

TEST_F(DensityProbeTest, PattersonTermsGiveACentrosymmetricSum) {
  SetTerms({{1, 2, 3}, {-1, 2, -3}, {2, 0, 1}, {0, 4, 1}}, {0.3f, 0.3f, 0.2f, 0.1f}, {0, 0, 0, 0});
  for (const Vec3f& p : {Vec3f{0.1f, 0.2f, 0.3f}, Vec3f{0.77f, 0.05f, 0.6f}}) {
    EXPECT_FLOAT_EQ(FourierAt(p[0], p[1], p[2]), FourierAt(-p[0], -p[1], -p[2]));
  }
}

TEST_F(DensityProbeTest, EmptyTermListGivesZero) {
  EXPECT_EQ(FourierAt(0.3f, 0.1f, 0.2f), 0);
  model.display.depthLayers = 3;
  model.frame.stepPixels = 1;
  EXPECT_EQ(FourierAt(0.3f, 0.1f, 0.2f), 0);
}

TEST(ProbeAtPixelTest, MovesTheCursorAndMeasuresFromTheLastAnchor) {
  MapModel model;
  model.crystal.SetCell({10, 10, 10, 90, 90, 90});
  FitFrameToImage(model, 500, 500);
  ResetFrame(model);
  UpdateFrame(model);
  ProbeAtPixel(model, 250, 250);
  UpdateFrame(model);
  ASSERT_EQ(model.display.densityMode, DensityMode::None);

  const ProbeResult atCentre = ProbeAtPixel(model, 250, 250);
  EXPECT_EQ(atCentre.value, 0);
  EXPECT_NEAR(atCentre.distance, 0, 1e-6);
  for (float c : atCentre.fraction) EXPECT_NEAR(c, 0.5f, 0.01f);

  // Far outside the cell the cursor point still lands in it.
  const ProbeResult far = ProbeAtPixel(model, 2000, -900);
  for (float c : far.fraction) {
    EXPECT_GE(c, 0.0f);
    EXPECT_LT(c, 1.0f);
  }
  EXPECT_EQ(model.frame.cursorPoint, far.fraction);
  // Distance from the anchor (still the centre pixel) in Angstrom.
  EXPECT_NEAR(far.distance, std::hypot(1750.0f, 1150.0f) * model.frame.angstromPerPixel, 1e-3);
  EXPECT_EQ(model.frame.anchorZ, -model.frame.sectionOffset);

  // The read-out samples the density by densityMode.
  model.terms.hkl = {{0, 0, 0}};
  model.terms.amplitude = {2.5f};
  model.terms.phaseIndex = {0};
  model.terms.phase = {0};
  model.display.densityMode = DensityMode::Fourier;
  EXPECT_EQ(ProbeAtPixel(model, 100, 100).value, 2.5f);
  model.display.densityMode = DensityMode::Grid;
  model.grid.calculated = 1;
  model.grid.Resize(2, 2, 2);
  std::fill(model.grid.values.begin(), model.grid.values.end(), 7.0f);
  EXPECT_EQ(ProbeAtPixel(model, 100, 100).value, 7.0f);
}

}  // namespace

}  // namespace zelka

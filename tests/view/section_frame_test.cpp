/*
 * Tests the section frame: fitting it to an image, Home, rotations, zoom, plane steps, conversions
 * between pixels, frame points and fractions, and the choice of back and front cell corner. Most
 * tests build their model with PreparedView, which follows the window's order of fit, Home, then a
 * probe at the cursor pixel followed by UpdateFrame. Checks often go both ways, from
 * FractionAtPixel to ScreenPointOfFraction, and take screen z plus sectionOffset as the depth from
 * the section plane, so that zero means a point lies on the plane.
 */
#include "view/section_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "model/crystal.h"
#include "view/cell_outline.h"
#include "view/density_probe.h"

namespace zelka {

namespace {

MapModel ModelWithCell(std::array<float, 6> cell) {
  MapModel model;
  model.crystal.SetCell(cell);
  return model;
}

// A repaint as the window does it: the read-out probes the cursor pixel in the
// previous frame, then the frame is updated.
void Repaint(MapModel& model, int cursorX, int cursorY) {
  ProbeAtPixel(model, cursorX, cursorY);
  UpdateFrame(model);
}

// The view after a lattice load: fit, Home and repaint twice, so that the
// second probe runs in a real frame.
MapModel PreparedView(std::array<float, 6> cell, int width = 500, int height = 500) {
  MapModel model = ModelWithCell(cell);
  FitFrameToImage(model, width, height);
  for (int i = 0; i < 2; ++i) {
    ResetFrame(model);
    Repaint(model, width / 2, height / 2);
  }
  return model;
}

// Compares each entry with 1 on the diagonal and 0 elsewhere. A tolerance of 0 demands exact
// values, as Home is expected to give.
void ExpectIdentity(const Mat3d& m, double tolerance) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(m[r][c], r == c ? 1.0 : 0.0, tolerance) << r << "," << c;
  }
}

TEST(CellGeometryTest, UnitCubeAndHexagonalCell) {
  MapModel cube;
  // A default model holds a cell whose viewExtent is sqrt(3), the body diagonal of a unit cube.
  // That cell is also valid.
  EXPECT_NEAR(cube.crystal.geometry().viewExtent, std::sqrt(3.0f), 1e-5);
  EXPECT_TRUE(cube.crystal.cellIsValid());

  MapModel hex = ModelWithCell({4, 4, 7, 90, 90, 120});
  // Corner 2 minus corner 0 is the b edge. With |b| = 4 and gamma = 120 it is (4 cos 120, 4 sin
  // 120, 0) = (-2, 2 sqrt 3, 0), which shows that a lies along x and b lies in the xy plane.
  const Vec3f b{hex.crystal.geometry().corners[2][0] - hex.crystal.geometry().corners[0][0],
                hex.crystal.geometry().corners[2][1] - hex.crystal.geometry().corners[0][1],
                hex.crystal.geometry().corners[2][2] - hex.crystal.geometry().corners[0][2]};
  EXPECT_NEAR(b[0], -2.0f, 1e-5);
  EXPECT_NEAR(b[1], 2.0f * std::sqrt(3.0f), 1e-5);
  EXPECT_NEAR(b[2], 0.0f, 1e-6);
}

TEST(CellGeometryTest, DegenerateCellIsFlaggedWithoutNaN) {
  // The four cells are degenerate in different ways: a zero edge, an angle of 180, three angles of
  // 120 that sum to a flat 360, and an angle of 0. Each must be flagged, and the frame built for
  // it after fit, Home and update must hold only finite numbers.
  for (const auto& cell :
       {std::array<float, 6>{0, 5, 5, 90, 90, 90}, std::array<float, 6>{5, 5, 5, 90, 90, 180},
        std::array<float, 6>{5, 5, 5, 120, 120, 120}, std::array<float, 6>{5, 5, 5, 60, 60, 0}}) {
    MapModel model = ModelWithCell(cell);
    EXPECT_FALSE(model.crystal.cellIsValid());
    FitFrameToImage(model, 500, 500);
    ResetFrame(model);
    UpdateFrame(model);
    for (const auto& row : model.frame.toFraction) {
      for (float v : row) EXPECT_TRUE(std::isfinite(v));
    }
  }
}

TEST(SectionFrameTest, FitToImageOfUnitCube) {
  MapModel model;
  FitFrameToImage(model, 500, 400);
  // The base scale is the shorter image side over viewExtent, here 400 / sqrt 3, about 230.9
  // pixels per Angstrom. The origin sits at the integer half of each side.
  EXPECT_NEAR(model.frame.basePixelsPerAngstrom, 400 / std::sqrt(3.0f), 1e-3);
  EXPECT_EQ(model.frame.pixelsPerAngstrom, model.frame.basePixelsPerAngstrom);
  EXPECT_EQ(model.frame.originX, 250);
  EXPECT_EQ(model.frame.originY, 200);
  EXPECT_EQ(model.frame.anchorX, 250.0f);
  EXPECT_EQ(model.display.imageWidth, 500);
  EXPECT_EQ(model.display.imageHeight, 400);

  FitFrameToImage(model, 501, 501);
  EXPECT_EQ(model.frame.originX, 250);  // integer halving

  FitFrameToImage(model, 0, 0);  // no zero scale
  EXPECT_GT(model.frame.pixelsPerAngstrom, 0);
}

TEST(SectionFrameTest, HomePutsCellCentreAtImageCentre) {
  for (const auto& cell : {std::array<float, 6>{10, 12, 14, 90, 90, 90},
                           std::array<float, 6>{7.1f, 9.3f, 11.2f, 79, 101, 113}}) {
    MapModel model = PreparedView(cell);
    // The tolerance is one pixel expressed as a fraction of each edge, 1 / (pixelsPerAngstrom *
    // edge). The cursor point set by the second probe must be the cell centre to within that.
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(model.frame.cursorPoint[i], 0.5f,
                  1.0f / (model.frame.pixelsPerAngstrom * cell[i]));
    const Vec3f s = ScreenPointOfFraction(model, {0.5f, 0.5f, 0.5f});
    EXPECT_NEAR(s[0], 250, 1.0);
    EXPECT_NEAR(s[1], 250, 1.0);
    // A value near zero means the cell centre lies on the section plane, not just at the image
    // centre.
    EXPECT_NEAR(s[2] + model.frame.sectionOffset, 0, 1.0);
  }
}

TEST(SectionFrameTest, OrthogonalHomeShowsAAcrossAndBDown) {
  MapModel model = PreparedView({10, 12, 14, 90, 90, 90});
  const Vec3f o = ScreenPointOfFraction(model, {0, 0, 0});
  const Vec3f a = ScreenPointOfFraction(model, {1, 0, 0});
  const Vec3f b = ScreenPointOfFraction(model, {0, 1, 0});
  const float ppa = model.frame.pixelsPerAngstrom;
  // After Home in an orthogonal cell, a moves only along screen x, by its 10 Angstrom times the
  // scale. b moves only along y, by 12 Angstrom times the scale.
  EXPECT_NEAR(a[0] - o[0], 10 * ppa, 1e-3);
  EXPECT_NEAR(a[1] - o[1], 0, 1e-3);
  EXPECT_NEAR(b[0] - o[0], 0, 1e-3);
  EXPECT_NEAR(b[1] - o[1], 12 * ppa, 1e-3);
  EXPECT_NEAR(model.frame.angstromPerPixel, 1 / ppa, 1e-6);
  // One cell edge to the right shows the same fraction again.
  const Vec3f here = FractionAtPixel(model, 250, 250);
  // A step of one a edge, rounded to whole pixels, must give the same fraction once both are
  // wrapped into the cell. The tolerance is one pixel along a.
  const Vec3f there = FractionAtPixel(model, 250 + static_cast<int>(std::lround(10 * ppa)), 250);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(WrapIntoCell(there[i]), WrapIntoCell(here[i]), 1.0f / (10 * ppa));
  }
}

TEST(SectionFrameTest, PixelAndFractionRoundTripInTiltedTriclinicFrame) {
  MapModel model = PreparedView({7.1f, 9.3f, 11.2f, 79, 101, 113});
  // Three turns about different row pairs give a general orientation. The round trip must then
  // hold to 0.01 pixel at image edges and inside, and every point must land on the plane.
  RotateFrame(model, 1, 2, 23);
  RotateFrame(model, 0, 2, -41);
  RotateFrame(model, 0, 1, 17);
  UpdateFrame(model);
  for (int px : {0, 133, 250, 499}) {
    for (int py : {7, 250, 420}) {
      const Vec3f f = FractionAtPixel(model, px, py);
      const Vec3f s = ScreenPointOfFraction(model, f);
      EXPECT_NEAR(s[0], px, 1e-2);
      EXPECT_NEAR(s[1], py, 1e-2);
      EXPECT_NEAR(s[2] + model.frame.sectionOffset, 0, 1e-2);  // on the plane
    }
  }
}

// An extreme zoom or scale saturates the origin at the int range; pixels
// measured from it must not overflow (found by UBSan in the window tests).
TEST(SectionFrameTest, PixelsOfAnOriginAtTheEdgeOfTheIntRangeDoNotOverflow) {
  MapModel model = PreparedView({7.1f, 9.3f, 11.2f, 90, 90, 90});
  // The origin is forced to both ends of the int range. Expected values are worked out in double,
  // so they cannot overflow.
  model.frame.originX = INT_MIN;
  model.frame.originY = INT_MAX;
  model.frame.cellCornerX = 5;
  model.frame.cellCornerY = -5;
  const Vec3f p = FramePointAtPixel(model, 250, 7);
  EXPECT_FLOAT_EQ(p[0], static_cast<float>(250.0 - INT_MIN - 5));
  EXPECT_FLOAT_EQ(p[1], static_cast<float>(7.0 - INT_MAX + 5));
  const Vec3f s = ScreenPointOfFraction(model, {0, 0, 0});
  EXPECT_FLOAT_EQ(s[0], static_cast<float>(double{INT_MIN} + 5));
  EXPECT_FLOAT_EQ(s[1], static_cast<float>(double{INT_MAX} - 5));
  for (int k = 0; k < 8; ++k) {
    // CornerPixel must saturate at the int range. x adds INT_MIN and so is clamped from below, and
    // y adds INT_MAX and so is clamped from above.
    const double x = std::round(double{model.frame.corners[k][0]}) + INT_MIN;
    const double y = std::round(double{model.frame.corners[k][1]}) + INT_MAX;
    const auto pixel = CornerPixel(model, k);
    EXPECT_EQ(pixel[0], static_cast<int>(std::max<double>(x, INT_MIN)));
    EXPECT_EQ(pixel[1], static_cast<int>(std::min<double>(y, INT_MAX)));
  }
}

TEST(SectionFrameTest, RotationTurnsAboutTheCursorPoint) {
  MapModel model = PreparedView({7.1f, 9.3f, 11.2f, 79, 101, 113});
  // The anchor and cursor point are placed away from the centre, so that a turn about the wrong
  // point would move the cursor point off the anchor.
  model.frame.anchorX = 300;
  model.frame.anchorY = 180;
  model.frame.cursorPoint = {0.2f, 0.7f, 0.9f};
  UpdateFrame(model);
  for (auto [rowA, rowB] : {std::pair{1, 2}, std::pair{0, 2}, std::pair{0, 1}}) {
    RotateFrame(model, rowA, rowB, 3);
    UpdateFrame(model);
    const Vec3f s = ScreenPointOfFraction(model, model.frame.cursorPoint);
    // Half a pixel, since the anchor is kept only up to pixel rounding of the origin. The cursor
    // point must also stay on the plane after each turn.
    EXPECT_NEAR(s[0], 300, 0.5f + 1e-3);
    EXPECT_NEAR(s[1], 180, 0.5f + 1e-3);
    EXPECT_NEAR(s[2] + model.frame.sectionOffset, 0, 1e-3);
  }
  // A turn in the screen plane keeps the plane where it was.
  MapModel flat = PreparedView({7.1f, 9.3f, 11.2f, 79, 101, 113});
  const float flatOffset = flat.frame.sectionOffset;
  // Rows 0 and 1 span the screen plane, so a turn between them changes no depth, and the plane
  // offset must stay the same.
  RotateFrame(flat, 0, 1, 5);
  UpdateFrame(flat);
  EXPECT_NEAR(flat.frame.sectionOffset, flatOffset, 1e-3);
}

TEST(SectionFrameTest, SixTurnsOfSixtyDegreesReturnToIdentity) {
  for (auto [rowA, rowB] : {std::pair{1, 2}, std::pair{0, 2}, std::pair{0, 1}}) {
    MapModel model;
    // Six turns of 60 make a full turn for each pair of rows, starting from the default identity
    // axes.
    for (int i = 0; i < 6; ++i) RotateFrame(model, rowA, rowB, 60);
    ExpectIdentity(model.frame.axes, 1e-5);  // degPerRad is 57.2958, not exact
  }
  MapModel model;
  RotateFrame(model, 0, 1, 90);
  // Row 0 turns towards row 1.
  EXPECT_NEAR(model.frame.axes[0][1], 1.0, 1e-6);
  // Row 1 goes to minus row 0, so a positive angle turns row 0 into row 1 and not the other way.
  EXPECT_NEAR(model.frame.axes[1][0], -1.0, 1e-6);
}

TEST(SectionFrameTest, HomeRestoresIdentityAndZoom) {
  MapModel model = PreparedView({10, 10, 10, 90, 90, 90});
  RotateFrame(model, 0, 2, 30);
  // Home must undo a turn, a zoom and a plane offset. The identity is checked with zero tolerance
  // and the anchor must return to the image centre, 250.
  ASSERT_TRUE(SetZoom(model, 2));
  model.frame.sectionOffset = 12;
  ResetFrame(model);
  ExpectIdentity(model.frame.axes, 0);
  EXPECT_EQ(model.frame.pixelsPerAngstrom, model.frame.basePixelsPerAngstrom);
  EXPECT_EQ(model.frame.sectionOffset, 0);
  EXPECT_EQ(model.frame.anchorX, 250.0f);
}

TEST(SectionFrameTest, PlaneStepsAreUndoneAndMeasureOneStep) {
  MapModel model = PreparedView({10, 12, 14, 90, 90, 90});
  model.display.sectionStep = 0.2f;
  const float start = model.frame.sectionOffset;
  MovePlane(model, true);
  // One step is the section step in Angstrom turned into pixels by angstromPerPixel. At 0.2
  // Angstrom it is 0.2 / angstromPerPixel.
  EXPECT_NEAR(model.frame.sectionOffset - start, 0.2f / model.frame.angstromPerPixel, 1e-4);
  // The probe runs before UpdateFrame, as in a repaint, and reports the step just taken as its
  // distance, both up and down. Up then down must bring the offset back to where it started.
  ProbeResult up = ProbeAtPixel(model, 250, 250);
  EXPECT_NEAR(up.distance, 0.2f, 1e-4);
  UpdateFrame(model);
  MovePlane(model, false);
  ProbeResult down = ProbeAtPixel(model, 250, 250);
  EXPECT_NEAR(down.distance, 0.2f, 1e-4);
  UpdateFrame(model);
  EXPECT_NEAR(model.frame.sectionOffset, start, 1e-3);
  // The frame z axis points into the screen, along c after Home: up lowers z.
  MovePlane(model, true);
  // Starting from the centre at 0.5, one step up must give a fraction z below 0.5.
  EXPECT_LT(ProbeAtPixel(model, 250, 250).fraction[2], 0.5f);
}

TEST(SectionFrameTest, ZoomScalesTheFrameAndTheLayerSpacing) {
  MapModel model = PreparedView({10, 10, 10, 90, 90, 90});
  model.frame.stepPixels = 4;
  ASSERT_TRUE(SetZoom(model, 1.25f));
  EXPECT_FLOAT_EQ(CurrentZoom(model), 1.25f);
  // The layer spacing in pixels follows the zoom: 4 at zoom 1 becomes 5 at 1.25 and returns to 4
  // at 1.
  EXPECT_FLOAT_EQ(model.frame.stepPixels, 5);
  ASSERT_TRUE(SetZoom(model, 1.0f));
  EXPECT_FLOAT_EQ(model.frame.stepPixels, 4);
  // Each of these zooms is refused, a tiny one as well as zero, negative, NaN and infinity, and
  // the zoom stays at 1.
  for (float bad : {0.001f, 0.0f, -2.0f, NAN, INFINITY}) {
    EXPECT_FALSE(SetZoom(model, bad)) << bad;
    EXPECT_FLOAT_EQ(CurrentZoom(model), 1.0f);
  }
  ASSERT_TRUE(SetZoom(model, 3));
  UpdateFrame(model);
  // At zoom 3 the scale is three times the base, so angstromPerPixel is its reciprocal.
  EXPECT_NEAR(model.frame.angstromPerPixel, 1 / (3 * model.frame.basePixelsPerAngstrom), 1e-7);
}

TEST(SectionFrameTest, BackCornerIsTheFarthestCorner) {
  // After Home in an orthogonal cell corner 0 is nearest the viewer, and one
  // of the four far corners is chosen.
  MapModel model = PreparedView({10, 10, 10, 90, 90, 90});
  EXPECT_TRUE(model.frame.backCorner == 3 || model.frame.backCorner == 4 ||
              model.frame.backCorner == 5 || model.frame.backCorner == 6)
      << model.frame.backCorner;
  // The front corner is always the one opposite the back corner, 4 places further round the 8.
  EXPECT_EQ(model.frame.frontCorner, (model.frame.backCorner + 4) % 8);
  // In a cube turned to a general orientation it is the corner deepest in the screen.
  RotateFrame(model, 1, 2, 20);
  RotateFrame(model, 0, 2, 35);
  // Twelve turns of 30 sweep a full circle, and the choice is checked at each of them against a
  // direct search for the greatest frame z.
  for (int turn = 0; turn < 12; ++turn) {
    RotateFrame(model, 0, 1, 30);
    UpdateFrame(model);
    int deepest = 0;
    for (int k = 1; k < 8; ++k) {
      if (model.frame.corners[k][2] > model.frame.corners[deepest][2]) deepest = k;
    }
    EXPECT_EQ(model.frame.backCorner, deepest) << turn;
    EXPECT_EQ(model.frame.frontCorner, (deepest + 4) % 8);
  }
}

TEST(SectionFrameTest, BackCornerSearchOrder) {
  // All values 0: no corner is strictly below the bound after corner 0 took it.
  EXPECT_EQ(ChooseBackCorner(0, 0, 0), 0);
  // value(4) = -(zAB + zBC + zCA) is the least.
  EXPECT_EQ(ChooseBackCorner(0.5f, 0.5f, 0.5f), 4);
  // value(3) = -zAB + zBC + zCA least.
  EXPECT_EQ(ChooseBackCorner(0.9f, -0.1f, -0.2f), 3);
}

TEST(SectionFrameTest, FrameCornersAreSymmetricAboutTheOrigin) {
  MapModel model = PreparedView({7.1f, 9.3f, 11.2f, 79, 101, 113});
  RotateFrame(model, 0, 2, 12);
  UpdateFrame(model);
  // Equality is exact, not near: the four far corners must be the exact negatives of the first
  // four, measured from the frame origin.
  for (int k = 0; k < 4; ++k) {
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(model.frame.corners[k + 4][r], -model.frame.corners[k][r]);
  }
  // Corner 4 is (1,1,1): a' + b' + c' from corner 0.
  for (int r = 0; r < 3; ++r) {
    const float sum = model.frame.cellVectors[0][r] + model.frame.cellVectors[1][r] +
                      model.frame.cellVectors[2][r];
    EXPECT_NEAR(model.frame.corners[4][r] - model.frame.corners[0][r], sum, 1e-3);
  }
}

}  // namespace

}  // namespace zelka

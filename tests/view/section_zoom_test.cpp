// Wheel zoom, zoom box and fitting on the 10 A cube (50 px/A on 600 x 600)
// and on the triclinic example turned onto an oblique plane.
#include "view/section_zoom.h"

#include <gtest/gtest.h>

#include <cmath>

#include "overlay_fixture.h"
#include "view/section_frame.h"

namespace zelka {
namespace {

// The distance in cell edges between two fractions, modulo whole cells.
float WrappedGap(const Vec3f& a, const Vec3f& b) {
  float worst = 0;
  for (int i = 0; i < 3; ++i) {
    float d = a[i] - b[i];
    d -= std::round(d);
    worst = std::max(worst, std::fabs(d));
  }
  return worst;
}

TEST(SectionZoom, WheelZoomKeepsThePointUnderTheCursor) {
  struct Case {
    float factor;
    int x, y;
  } cases[] = {{1.25f, 100, 450}, {0.8f, 590, 10}, {4.0f, 300, 300}, {0.5f, 37, 512}};
  for (const Case& c : cases) {
    MapModel model = CubeAtFiftyPixelsPerAngstrom();
    const Vec3f before = FractionAtPixel(model, c.x, c.y);
    const float zoom = CurrentZoom(model);
    ASSERT_TRUE(ZoomAbout(model, c.factor, c.x, c.y));
    EXPECT_NEAR(CurrentZoom(model), zoom * c.factor, 1e-4f * zoom);
    // Within a pixel at the new scale (the origin is a whole pixel).
    EXPECT_LT(WrappedGap(FractionAtPixel(model, c.x, c.y), before),
              1.0f / (10 * model.frame.pixelsPerAngstrom)) << c.factor;
    // The plane has not moved: z = 0.5 in the cube's Home frame.
    EXPECT_NEAR(FractionAtPixel(model, 10, 20)[2] - std::floor(FractionAtPixel(model, 10, 20)[2]), 0.5f, 1e-3f);
  }
  MapModel model = CubeAtFiftyPixelsPerAngstrom();
  EXPECT_FALSE(ZoomAbout(model, 0, 10, 10));
  EXPECT_FALSE(ZoomAbout(model, std::nanf(""), 10, 10));
}

TEST(SectionZoom, TheBoxFillsThePictureAroundItsCentre) {
  MapModel model = CubeAtFiftyPixelsPerAngstrom();
  const Vec3f centre = FractionAtPixel(model, 200, 150);
  const Vec3f left = FractionAtPixel(model, 140, 150);
  // A 120 x 60 box on a 600 x 600 picture: five times wider.
  ASSERT_TRUE(ZoomToBox(model, 260, 180, 140, 120));
  EXPECT_LT(WrappedGap(FractionAtPixel(model, 300, 300), centre), 0.002f);
  EXPECT_LT(WrappedGap(FractionAtPixel(model, 0, 300), left), 0.002f);
  EXPECT_FALSE(ZoomToBox(model, 10, 10, 12, 200));  // a line, not a box
}

TEST(SectionZoom, FitCellShowsEveryCornerWithinTheMargin) {
  MapModel model = CubeAtFiftyPixelsPerAngstrom();  // the cube overflows: 500 px a side
  RotateFrame(model, 0, 2, 30);
  RotateFrame(model, 1, 2, 20);
  UpdateFrame(model);
  ASSERT_TRUE(FitCell(model));
  float xmin = 1e9f, xmax = -1e9f, ymin = 1e9f, ymax = -1e9f;
  for (int i = 0; i < 8; ++i) {
    const Vec3f s = ScreenPointOfFraction(model, {float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
    xmin = std::min(xmin, s[0]), xmax = std::max(xmax, s[0]);
    ymin = std::min(ymin, s[1]), ymax = std::max(ymax, s[1]);
  }
  const float margin = FitMargin * 600;
  EXPECT_GE(xmin, margin - 1.5f);
  EXPECT_LE(xmax, 600 - margin + 1.5f);
  EXPECT_GE(ymin, margin - 1.5f);
  EXPECT_LE(ymax, 600 - margin + 1.5f);
  // The larger extent touches the margin on both sides.
  EXPECT_NEAR(std::max(xmax - xmin, ymax - ymin), 600 - 2 * margin, 1.5f);
  EXPECT_NEAR((xmin + xmax) / 2, 300, 1.0f);
  EXPECT_NEAR((ymin + ymax) / 2, 300, 1.0f);
  EXPECT_FALSE(FitPoints(model, {}));
}

}  // namespace
}  // namespace zelka

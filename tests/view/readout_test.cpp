/*
 * Tests the cursor read-out text and the cursor cross. ReadoutText is checked as a plain formatter
 * of three fractions, a distance and a value, with an optional decimal separator. ShowReadout is
 * checked on the fixture cube after one plane step. CursorCross is checked on its two lines across
 * the image.
 */
#include "view/readout.h"

#include <gtest/gtest.h>

#include "overlay_fixture.h"
#include "view/cursor_cross.h"

namespace zelka {

namespace {

TEST(ReadoutText, JoinsTheFiveFieldsInTheirFormats) {
  EXPECT_EQ(ReadoutText({0.5f, 0.25f, 0.125f}, 0.0f, 1.5f),
            "  [ X : 0.50000 ]  [ Y : 0.25000 ]  [ Z : 0.12500 ]  [ Distance : 0.000 ]"
            "  [ Value : 1.500 ]");
  // The Y of 0.999999 shows as 1,00000, so the five decimals round rather than truncate. The ','
  // passed in replaces the point in every number, the negative value included.
  EXPECT_EQ(ReadoutText({0.0f, 0.999999f, 0.3f}, 12.25f, -3.25f, ','),
            "  [ X : 0,00000 ]  [ Y : 1,00000 ]  [ Z : 0,30000 ]  [ Distance : 12,250 ]"
            "  [ Value : -3,250 ]");
}

TEST(ShowReadout, MeasuresOnePlaneStepAndReadsZeroWithoutDensity) {
  MapModel model = CubeAtFiftyPixelsPerAngstrom();
  ShowReadout(model, 300, 300);
  MovePlane(model, true);
  const std::string text = ShowReadout(model, 300, 300);
  EXPECT_NE(text.find("[ Distance : 0.200 ]"), std::string::npos) << text;
  EXPECT_NE(text.find("[ Value : 0.000 ]"), std::string::npos) << text;
  EXPECT_NE(text.find("[ Z : 0.48000 ]"), std::string::npos) << text;  // 0.2 A towards the viewer
}

TEST(CursorCross, RunsAcrossTheWholeImageThroughThePixel) {
  const auto lines = CursorCross(12, 34, 200, 100);
  EXPECT_EQ(lines[0], (OverlayLine{12, 0, 12, 100, 0x808080, PenStyle::DashDot}));
  EXPECT_EQ(lines[1], (OverlayLine{0, 34, 200, 34, 0x808080, PenStyle::DashDot}));
}

}  // namespace

}  // namespace zelka

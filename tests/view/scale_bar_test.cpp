/*
 * Tests ChooseScaleBar, which gives a bar length in Angstrom, its pixel length and its label for a
 * scale and a pixel limit.
 */
#include "view/scale_bar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelka {
namespace {

TEST(ScaleBar, TakesTheLongestRoundLengthThatFits) {
  struct Case {
    double pixelsPerAngstrom, maxPixels, angstrom;
    const char* text;
  } cases[] = {{50, 280, 5, "5 A"},       {50, 249, 2, "2 A"},    {10, 100, 10, "10 A"},
               {1000, 300, 0.2, "0.2 A"}, {3, 100, 20, "20 A"},   {50, 50, 1, "1 A"},
               {0.01, 280, 20000, "20000 A"}};
  // At 50 pixels per Angstrom and 249 pixels, 5 A would need 250 pixels, so 2 A is the longest
  // round length that fits.
  for (const Case& c : cases) {
    const ScaleBar bar = ChooseScaleBar(c.pixelsPerAngstrom, c.maxPixels);
    EXPECT_NEAR(bar.angstrom, c.angstrom, 1e-9 * c.angstrom) << c.text;
    EXPECT_NEAR(bar.pixels, c.angstrom * c.pixelsPerAngstrom, 1e-3) << c.text;
    EXPECT_LE(bar.pixels, c.maxPixels + 1e-3);
    EXPECT_EQ(bar.text, c.text);
  }
  // Scales that are zero, negative, not a number or infinite, and a zero pixel limit, all give a
  // zero-length bar.
  for (double bad : {0.0, -1.0, std::nan(""), double(INFINITY)})
    EXPECT_EQ(ChooseScaleBar(bad, 100).angstrom, 0) << bad;
  EXPECT_EQ(ChooseScaleBar(50, 0).angstrom, 0);
}

}  // namespace
}  // namespace zelka

/*
 * Tests ReadTriple, which parses a text of three numbers separated by commas into a Vec3d and
 * returns whether it succeeded. The cases cover spellings it accepts, texts it must refuse without
 * touching its output, and parsing under a locale whose decimal separator is a comma.
 */
#include "view/plane_request.h"

#include <gtest/gtest.h>

#include "decimal_comma_locale.h"

namespace zelka {

namespace {

TEST(ReadTriple, ReadsThreeNumbersBetweenCommas) {
  const struct {
    const char* text;
    Vec3d value;
  } accepted[] = {
      {"1,1,0", {1, 1, 0}},
      {" 1 , -2 , 3 ", {1, -2, 3}},
      {"+1,0,0", {1, 0, 0}},
      {"0.5,0.25,.75", {0.5, 0.25, 0.75}},
      {"1e2,-1.5E-3,0", {100, -0.0015, 0}},
  };
  for (const auto& c : accepted) {
    Vec3d v{9, 9, 9};
    ASSERT_TRUE(ReadTriple(c.text, v)) << c.text;
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(v[i], c.value[i]) << c.text;
  }
  for (const char* text : {"", "1,2", "1,2,3,4", "a,b,c", "1,,2", "1 2,0,0", "inf,0,0",
                           "nan,0,0", "1e400,0,0", "+-1,0,0", "--1,0,0", "1.5.2,0,0", "0x10,0,0"}) {
    // Every refused text must return false and leave the {9, 9, 9} seed unchanged, so a parse that
    // wrote some components before failing would show up here.
    Vec3d v{9, 9, 9};
    EXPECT_FALSE(ReadTriple(text, v)) << text;
    EXPECT_EQ(v, (Vec3d{9, 9, 9})) << text;
  }
}

// The window runs in the user's locale; a German one must not turn "0.5"
// into a refusal.
TEST(ReadTriple, DecimalPointWhateverTheLocale) {
  const DecimalCommaLocale german;
  if (!german.active()) GTEST_SKIP() << "no locale with a decimal comma installed";
  Vec3d v{};
  ASSERT_TRUE(ReadTriple("0.5,0.25,1", v));
  EXPECT_EQ(v, (Vec3d{0.5, 0.25, 1}));
}

}  // namespace

}  // namespace zelka

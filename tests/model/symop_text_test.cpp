#include "model/symop_text.h"

#include <gtest/gtest.h>

#include "decimal_comma_locale.h"

namespace zelka {

TEST(SymopTriplet, ParsesTheForms) {
  struct Case {
    const char* text;
    const char* formatted;
  } cases[] = {
      {"x,y,z", "x,y,z"},
      {"+X,+Y,+Z", "x,y,z"},
      {"-x, y+1/2, -z+1/2", "-x,y+1/2,-z+1/2"},
      {"1/2+x,1/2-y,z", "x+1/2,-y+1/2,z"},
      {"-X,1/2+Y,-Z", "-x,y+1/2,-z"},
      {"x-y,x,z+1/6", "x-y,x,z+1/6"},
      {"-y,x-y,z+2/3", "-y,x-y,z+2/3"},
      {"x,y,z+1/4", "x,y,z+1/4"},
      {"x+1,y-1/2,z", "x,y+1/2,z"},
      {"x,y,0.5+z", "x,y,z+1/2"},
      {"-x+3/4,-y+3/4,z", "-x+3/4,-y+3/4,z"},
  };
  for (const auto& c : cases) {
    const auto op = ParseSymopTriplet(c.text);
    ASSERT_TRUE(op.has_value()) << c.text;
    EXPECT_EQ(FormatSymopTriplet(op->rotation, op->translation), c.formatted) << c.text;
  }
}

TEST(SymopTriplet, RefusesWhatIsNoOperation) {
  for (const char* text : {"", "x,y", "x,y,z,x", "2x,y,z", "x,y,z+1/8", "x,y,q", "x,x,z",
                           "x y,y,z", "x,y,z+1/0", "x+y+z,y,z-", "x,,z", "x,y,1/2"}) {
    EXPECT_FALSE(ParseSymopTriplet(text).has_value()) << text;
  }
}

// CIFs write translations such as "0.5+z" with a point in any locale; the
// window runs in the user's one.
TEST(SymopTriplet, DecimalTranslationsWhateverTheLocale) {
  const DecimalCommaLocale german;
  if (!german.active()) GTEST_SKIP() << "no locale with a decimal comma installed";
  const auto op = ParseSymopTriplet("x,-y+0.5,0.25+z");
  ASSERT_TRUE(op.has_value());
  EXPECT_EQ(FormatSymopTriplet(op->rotation, op->translation), "x,-y+1/2,z+1/4");
}

}  // namespace zelka

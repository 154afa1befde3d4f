#include "files/c_format.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "decimal_comma_locale.h"

namespace zelka {

namespace {

TEST(CFormatTest, FormatsLikePrintfAtAnyLength) {
  EXPECT_EQ(FormatC("% .5g|% .5g|% .5g", 0.123456, -0.000015, 0.0), " 0.12346|-1.5e-05| 0");
  const std::string longText(1000, 'x');
  EXPECT_EQ(FormatC("%s% 10.6f", longText.c_str(), 0.5), longText + "  0.500000");
  std::ostringstream out;
  PrintC(out, "%-5s|% 4d", "Fe1", 7);
  EXPECT_EQ(out.str(), "Fe1  |   7");
}

TEST(CFormatTest, DecimalPointWhateverTheLocale) {
  const DecimalCommaLocale german;
  if (!german.active()) GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_EQ(FormatC("% 10.5f", 1.5), "   1.50000");
}

}  // namespace

}  // namespace zelka

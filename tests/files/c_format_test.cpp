#include "files/c_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>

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
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
  if (german == nullptr) german = std::setlocale(LC_ALL, "de_DE");
  if (german == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
  const std::string text = FormatC("% 10.5f", 1.5);
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(text, "   1.50000");
}

}  // namespace

}  // namespace zelka

#include "view/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "files/c_format.h"

namespace zelka {

namespace {

struct FixedCase {
  double value;
  int precision;
  int digits;
  const char* text;
};

TEST(FormatFixed, WritesTheFormsShownToTheUser) {
  const FixedCase cases[] = {
      // read-out: fractions with 5 decimals, distance and value with 3
      {0.5, 7, 5, "0.50000"},
      {0.25, 7, 5, "0.25000"},
      {0.125, 7, 5, "0.12500"},
      {0.0, 7, 3, "0.000"},
      {1.5, 7, 3, "1.500"},
      // status line
      {12.5, 7, 3, "12.500"},
      {-3.25, 7, 3, "-3.250"},
      // options dialog: scale and zoom with 2 decimals, precision 4
      {1.5f, 4, 2, "1.50"},
      {2.25f, 4, 2, "2.25"},
      {2.25f * 1.5f, 4, 2, "3.38"},
      {1.25f, 4, 2, "1.25"},
      {1.25f * 0.8f, 4, 2, "1.00"},
      {0.01f * 2.0f / 3.0f, 4, 2, "0.01"},
      {0.004, 4, 2, "0.00"},
      {0.005, 4, 2, "0.01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.precision, c.digits), c.text) << c.value;
  }
}

TEST(FormatFixed, RoundsHalvesAwayFromZeroOnTheDecimalDigits) {
  EXPECT_EQ(FormatFixed(0.125, 4, 2), "0.13");
  EXPECT_EQ(FormatFixed(-0.125, 4, 2), "-0.13");
  EXPECT_EQ(FormatFixed(0.015625, 7, 5), "0.01563");
  EXPECT_EQ(FormatFixed(1.0625, 7, 3), "1.063");
  EXPECT_EQ(FormatFixed(9.99951, 7, 3), "10.000");
  EXPECT_EQ(FormatFixed(0.99999999, 7, 5), "1.00000");
}

TEST(FormatFixed, KeepsAtMostPrecisionSignificantDigits) {
  EXPECT_EQ(FormatFixed(1234.56789, 7, 5), "1234.56800");
  EXPECT_EQ(FormatFixed(123456.789, 7, 3), "123456.800");
  EXPECT_EQ(FormatFixed(9999999.5, 7, 3), "1E7");
}

TEST(FormatFixed, TurnsScientificBeyondPrecisionDigitsBeforeThePoint) {
  EXPECT_EQ(FormatFixed(1234567.0, 7, 3), "1234567.000");
  EXPECT_EQ(FormatFixed(12345678.0, 7, 3), "1.234568E7");
  EXPECT_EQ(FormatFixed(-12345678.0, 7, 3), "-1.234568E7");
}

TEST(FormatFixed, WritesNoSignOnAValueThatRoundsToZero) {
  EXPECT_EQ(FormatFixed(-0.0001, 7, 3), "0.000");
  EXPECT_EQ(FormatFixed(-0.0, 7, 5), "0.00000");
  EXPECT_EQ(FormatFixed(-0.0006, 7, 3), "-0.001");
}

TEST(FormatFixed, UsesTheGivenSeparator) {
  EXPECT_EQ(FormatFixed(3.25, 7, 3, ','), "3,250");
  EXPECT_EQ(FormatFixed(7, 4, 0), "7");
}

TEST(FixedValue, EqualsTheShownTextReadBack) {
  // The options dialog uses the scale it shows; the number must be the text's.
  const double values[] = {1.0,      0.67,   2.0 / 3.0, 1.005,   -0.004, 0.005,  12345.678,
                           99999.99, 1.5e10, 0.1f,      1.0 / 3, 7.125,  -2.675, 0.0};
  for (double v : values) {
    for (int digits : {0, 2, 3}) {
      const std::string text = FormatFixed(v, 4, digits);
      EXPECT_EQ(FixedValue(v, 4, digits), std::strtod(text.c_str(), nullptr))
          << v << " shown as " << text;
    }
  }
}

TEST(FormatGeneral, WritesTheShortestFormUpTo15Digits) {
  EXPECT_EQ(FormatGeneral(5), "5");
  EXPECT_EQ(FormatGeneral(0.5), "0.5");
  EXPECT_EQ(FormatGeneral(0.1f), "0.100000001490116");
  EXPECT_EQ(FormatGeneral(512), "512");
  EXPECT_EQ(FormatGeneral(-2.5), "-2.5");
  EXPECT_EQ(FormatGeneral(0), "0");
  EXPECT_EQ(FormatGeneral(1e-6), "1E-6");
  EXPECT_EQ(FormatGeneral(1.5e20), "1.5E20");
  EXPECT_EQ(FormatGeneral(0.5, ','), "0,5");
}

TEST(FormatFloat, ShortestGFormThatReadsBackTheSameFloat) {
  EXPECT_EQ(FormatFloat(0.1f), "0.1");
  EXPECT_EQ(FormatFloat(100000.0f), "100000");
  EXPECT_EQ(FormatFloat(0.1234567f), "0.1234567");
  EXPECT_EQ(FormatFloat(1e20f), "1e+20");
  EXPECT_EQ(FormatFloat(-3.4028235e38f), "-3.4028235e+38");
  // Floats spread over the range: the text is printf's "%g" at the fewest
  // digits from 6 that read back exactly.
  for (float v = 1.17549435e-38f; std::isfinite(v); v *= -3.7f) {
    const std::string text = FormatFloat(v);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
    int digits = 6;
    while (std::strtof(FormatC("%.*g", digits, static_cast<double>(v)).c_str(), nullptr) != v) ++digits;
    EXPECT_EQ(text, FormatC("%.*g", digits, static_cast<double>(v)));
  }
}

}  // namespace

}  // namespace zelka

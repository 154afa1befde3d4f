#include "view/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zelka {

namespace {

struct Digits {
  bool negative = false;
  std::string digits;  ///< significant digits without trailing zeros ("" for zero)
  int exponent = 0;    ///< value = 0.d1d2d3... * 10^exponent
};

// Decimal digits of value rounded to `significant` digits.
Digits Decompose(double value, int significant) {
  Digits d;
  if (value == 0) return d;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, value);
  const char* p = buffer;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  }
  d.exponent = std::atoi(p + 1) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
  return d;
}

std::string Scientific(const Digits& d, char separator) {
  std::string out = d.negative ? "-" : "";
  out += d.digits.empty() ? "0" : d.digits.substr(0, 1);
  if (d.digits.size() > 1) {
    out += separator;
    out += d.digits.substr(1);
  }
  out += "E" + std::to_string(d.exponent - 1);
  return out;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value > 0 ? "INF" : "-INF";
}

// The decimal digits FormatFixed shows (precision and digits already clamped).
Digits RoundFixed(double value, int precision, int digits) {
  // The toolkit takes the value to 18 significant digits, then rounds the
  // decimal digits half away from zero, keeping no more than `precision`
  // significant digits and no more than `digits` decimals.
  Digits d = Decompose(value, 18);
  const int keep = std::min(precision, d.exponent + digits);
  if (keep <= 0) {
    const bool up = keep == 0 && !d.digits.empty() && d.digits[0] >= '5';
    d.digits = up ? "1" : "";
    d.exponent = up ? d.exponent + 1 : 0;
  } else if (static_cast<int>(d.digits.size()) > keep) {
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
      int i = keep - 1;
      while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
        d.digits[static_cast<size_t>(i--)] = '0';
      if (i < 0) {
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
      } else {
        ++d.digits[static_cast<size_t>(i)];
      }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  }
  if (d.digits.empty()) d.negative = false;  // a value that rounds to zero has no sign
  return d;
}

}  // namespace

std::string FormatGeneral(double value, char separator) {
  if (!std::isfinite(value)) return NonFinite(value);
  const Digits d = Decompose(value, 15);
  if (d.digits.empty()) return "0";
  if (d.exponent > 15 || d.exponent < -4) return Scientific(d, separator);
  std::string out = d.negative ? "-" : "";
  if (d.exponent <= 0) {
    out += "0";
    out += separator;
    out += std::string(static_cast<size_t>(-d.exponent), '0') + d.digits;
    return out;
  }
  const size_t whole = static_cast<size_t>(d.exponent);
  if (d.digits.size() <= whole) {
    out += d.digits + std::string(whole - d.digits.size(), '0');
  } else {
    out += d.digits.substr(0, whole);
    out += separator;
    out += d.digits.substr(whole);
  }
  return out;
}

std::string FormatFixed(double value, int precision, int digits, char separator) {
  if (!std::isfinite(value)) return NonFinite(value);
  precision = std::clamp(precision, 2, 18);
  digits = std::clamp(digits, 0, 18);
  const Digits d = RoundFixed(value, precision, digits);
  if (d.exponent > precision) return Scientific(d, separator);

  // Digit at position p counted from the first significant one; zeros around it.
  auto digitAt = [&d](int p) {
    return p >= 0 && p < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(p)] : '0';
  };
  std::string out = d.negative ? "-" : "";
  if (d.exponent <= 0) {
    out += '0';
  } else {
    for (int p = 0; p < d.exponent; ++p) out += digitAt(p);
  }
  if (digits > 0) {
    out += separator;
    for (int k = 0; k < digits; ++k) out += digitAt(d.exponent + k);
  }
  return out;
}

double FixedValue(double value, int precision, int digits) {
  if (!std::isfinite(value)) return value;
  const Digits d = RoundFixed(value, std::clamp(precision, 2, 18), std::clamp(digits, 0, 18));
  if (d.digits.empty()) return 0.0;
  // 0.d1d2... * 10^exponent, converted with correct rounding.
  const std::string text = (d.negative ? "-" : "") + d.digits + "e" +
                           std::to_string(d.exponent - static_cast<int>(d.digits.size()));
  double result = 0;
  std::from_chars(text.data(), text.data() + text.size(), result);
  return result;
}


}  // namespace zelka

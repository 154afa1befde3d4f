#include "model/symop_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <numeric>

namespace zelka {

namespace {

// One component ("-y+1/2", "1/2+x", "x-y") into a rotation row and a
// translation in twelfths.
bool ParseComponent(std::string_view text, Vec3f& row, int& twelfths) {
  row = {0, 0, 0};
  double constant = 0;
  size_t i = 0;
  bool anyTerm = false;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) break;
    int sign = 1;
    if (text[i] == '+' || text[i] == '-') {
      sign = text[i] == '-' ? -1 : 1;
      ++i;
      while (i < text.size() && text[i] == ' ') ++i;
    } else if (anyTerm) {
      return false;  // terms must be joined by a sign
    }
    if (i == text.size()) return false;
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    if (c == 'x' || c == 'y' || c == 'z') {
      row[c - 'x'] += static_cast<float>(sign);
      ++i;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      size_t j = i;
      while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) ++j;
      // from_chars reads "0.5" with a point in any locale (the window runs in
      // the user's), where strtod would stop at it.
      double value = 0;
      const auto read = std::from_chars(text.data() + i, text.data() + j, value);
      if (read.ec != std::errc() || read.ptr != text.data() + j) return false;
      i = j;
      while (i < text.size() && text[i] == ' ') ++i;
      if (i < text.size() && text[i] == '/') {
        ++i;
        while (i < text.size() && text[i] == ' ') ++i;
        size_t k = i;
        while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
        if (k == i) return false;
        double denominator = 0;
        const auto read = std::from_chars(text.data() + i, text.data() + k, denominator);
        if (read.ec != std::errc() || denominator == 0) return false;
        value /= denominator;
        i = k;
      }
      while (i < text.size() && text[i] == ' ') ++i;
      if (i < text.size() && text[i] == '*') return false;  // no scaled axes
      constant += sign * value;
    } else {
      return false;
    }
    anyTerm = true;
  }
  if (!anyTerm) return false;
  for (float v : row) {
    if (v < -1 || v > 1) return false;
  }
  const double inTwelfths = constant * 12;
  const double rounded = std::round(inTwelfths);
  if (std::fabs(inTwelfths - rounded) > 1e-3 || std::fabs(rounded) > 1e6) return false;
  twelfths = ((static_cast<int>(rounded) % 12) + 12) % 12;
  return true;
}

}  // namespace

std::optional<SymOpValue> ParseSymopTriplet(std::string_view text) {
  SymOpValue op;
  size_t start = 0;
  for (int r = 0; r < 3; ++r) {
    const size_t comma = text.find(',', start);
    if ((r < 2) == (comma == std::string_view::npos)) return std::nullopt;
    const std::string_view part = text.substr(start, r < 2 ? comma - start : std::string_view::npos);
    int twelfths = 0;
    if (!ParseComponent(part, op.rotation[r], twelfths)) return std::nullopt;
    op.translation[r] = static_cast<float>(twelfths) / 12.0f;
    start = comma + 1;
  }
  // A rotation must be invertible to be a symmetry operation.
  const Mat3f& m = op.rotation;
  const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                    m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                    m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (det != 1 && det != -1) return std::nullopt;
  return op;
}

std::string FormatSymopTriplet(const Mat3f& rotation, const Vec3f& translation) {
  std::string out;
  for (int r = 0; r < 3; ++r) {
    if (r > 0) out += ',';
    std::string part;
    for (int c = 0; c < 3; ++c) {
      const int v = static_cast<int>(rotation[r][c]);
      if (v == 0) continue;
      if (v < 0) part += '-';
      else if (!part.empty()) part += '+';
      if (v != 1 && v != -1) part += std::to_string(v < 0 ? -v : v);
      part += static_cast<char>('x' + c);
    }
    int twelfths = static_cast<int>(std::lround(translation[r] * 12));
    twelfths = ((twelfths % 12) + 12) % 12;
    if (twelfths != 0) {
      const int g = std::gcd(twelfths, 12);
      if (!part.empty()) part += '+';
      part += std::to_string(twelfths / g) + "/" + std::to_string(12 / g);
    }
    if (part.empty()) part = "0";
    out += part;
  }
  return out;
}

}  // namespace zelka

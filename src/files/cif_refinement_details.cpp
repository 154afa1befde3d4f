#include "files/cif_refinement_details.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace zelka {

namespace {

struct Token {
  std::string_view text;
  bool value = false;  ///< quoted or a text field: never a tag or keyword
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

bool IsTag(const Token& t) { return !t.value && !t.text.empty() && t.text[0] == '_'; }

bool IsKeyword(const Token& t) {
  return !t.value && (EqualNoCase(t.text, "loop_") || StartsWithNoCase(t.text, "save_") ||
                      StartsWithNoCase(t.text, "global_") || StartsWithNoCase(t.text, "stop_"));
}

// The tokens of block `block` (counted from 0): blank-separated words, quoted
// strings and semicolon text fields, comments left out. A quote closes only
// before a blank; an unterminated text field runs to the end of the text.
// The values of loops without an _atom_type tag are left out: a block with
// millions of reflection rows would otherwise cost gigabytes of tokens.
std::vector<Token> BlockTokens(std::string_view s, int block) {
  std::vector<Token> out;
  bool loopHeader = false, loopKept = false, dropping = false;
  int current = -1;
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const bool lineStart = i == 0 || s[i - 1] == '\n';
    const char c = s[i];
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    Token t;
    if (c == ';' && lineStart) {
      const std::size_t end = s.find("\n;", i);
      const std::size_t stop = end == std::string_view::npos ? n : end;
      t = {s.substr(i + 1, stop - i - 1), true};
      i = end == std::string_view::npos ? n : end + 2;
    } else if (c == '#') {
      while (i < n && s[i] != '\n') ++i;
      continue;
    } else if (c == '\'' || c == '"') {
      std::size_t j = i + 1;
      while (j < n && s[j] != '\n' && !(s[j] == c && (j + 1 == n || IsBlank(s[j + 1])))) ++j;
      t = {s.substr(i + 1, j - i - 1), true};
      i = j < n && s[j] == c ? j + 1 : j;
    } else {
      std::size_t j = i;
      while (j < n && !IsBlank(s[j])) ++j;
      t = {s.substr(i, j - i), false};
      i = j;
    }
    if (!t.value && StartsWithNoCase(t.text, "data_")) {
      if (++current > block) break;
      continue;
    }
    if (current != block) continue;
    if (IsTag(t) || IsKeyword(t)) {
      dropping = false;
      if (!t.value && EqualNoCase(t.text, "loop_")) {
        loopHeader = true;
        loopKept = false;
      } else if (loopHeader && (StartsWithNoCase(t.text, "_atom_type_") ||
                                StartsWithNoCase(t.text, "_atom_type."))) {
        loopKept = true;
      } else if (!IsTag(t)) {
        loopHeader = false;
      }
    } else if (loopHeader) {
      loopHeader = false;
      dropping = !loopKept;
    }
    if (!dropping) out.push_back(t);
  }
  return out;
}

// A CIF number ("0.1484", "0.082(11)", "141E1(13)"); nothing for '?', '.',
// text or a value that is not finite.
std::optional<double> Number(const Token& t) {
  std::string text(t.text);
  const std::size_t bracket = text.find('(');
  if (bracket != std::string::npos) text.resize(bracket);
  if (text.empty() || text == "?" || text == ".") return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Tag names compare without case and with '.' for the first '_' after the
// category, as DDLm spells them.
bool SameTag(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = static_cast<char>(std::tolower(static_cast<unsigned char>(a[i])));
    const char y = static_cast<char>(std::tolower(static_cast<unsigned char>(b[i])));
    if (x != y && !((x == '.' && y == '_') || (x == '_' && y == '.'))) return false;
  }
  return true;
}

}  // namespace

RefinementDetails ReadCifRefinementDetails(std::string_view text, int block) {
  RefinementDetails details;
  if (block < 0) return details;
  const std::vector<Token> tokens = BlockTokens(text, block);
  for (std::size_t i = 0; i < tokens.size();) {
    if (!tokens[i].value && EqualNoCase(tokens[i].text, "loop_")) {
      std::vector<std::string_view> tags;
      std::size_t j = i + 1;
      while (j < tokens.size() && IsTag(tokens[j])) tags.push_back(tokens[j++].text);
      const std::size_t first = j;
      while (j < tokens.size() && !IsTag(tokens[j]) && !IsKeyword(tokens[j])) ++j;
      int symbol = -1, real = -1, imag = -1;
      for (std::size_t k = 0; k < tags.size(); ++k) {
        if (SameTag(tags[k], "_atom_type_symbol")) symbol = static_cast<int>(k);
        if (SameTag(tags[k], "_atom_type_scat_dispersion_real")) real = static_cast<int>(k);
        if (SameTag(tags[k], "_atom_type_scat_dispersion_imag")) imag = static_cast<int>(k);
      }
      const std::size_t width = tags.size();
      if (symbol >= 0 && real >= 0 && imag >= 0 && width > 0 && details.dispersion.empty()) {
        for (std::size_t row = first; row + width <= j; row += width) {
          const auto re = Number(tokens[row + real]), im = Number(tokens[row + imag]);
          if (re && im) details.dispersion.push_back({std::string(tokens[row + symbol].text), *re, *im});
        }
      }
      i = j;
      continue;
    }
    if (IsTag(tokens[i]) && i + 1 < tokens.size() &&
        SameTag(tokens[i].text, "_diffrn_radiation_wavelength")) {
      const auto v = Number(tokens[i + 1]);
      if (v && *v > 0) details.wavelength = *v;
    }
    ++i;
  }
  return details;
}

}  // namespace zelka

#include "model/element_symbol.h"

#include <gemmi/elem.hpp>  // for find_element, element_name

#include <cctype>

#include "model/atom_list.h"  // MaxTypeSymbol

namespace zelka {

namespace {

std::string FromLetters(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  char letters[3] = {0, 0, 0};
  int n = 0;
  while (n < 2 && start + n < text.size() &&
         std::isalpha(static_cast<unsigned char>(text[start + n]))) {
    letters[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[start + n])));
    ++n;
  }
  if (n == 0) return {};
  letters[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(letters[0])));
  for (int len = n; len >= 1; --len) {
    const char candidate[3] = {letters[0], len == 2 ? letters[1] : '\0', '\0'};
    const gemmi::El el = gemmi::find_element(candidate);
    if (el != gemmi::El::X) return gemmi::element_name(el);
  }
  return {};
}

}  // namespace

std::string ElementSymbol(std::string_view typeSymbol, std::string_view label) {
  std::string symbol = FromLetters(typeSymbol);
  if (symbol.empty()) symbol = FromLetters(label);
  return symbol;
}

std::string TypeSymbolFromLabel(std::string_view text) {
  std::string type;
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 65 || code > 127 || type.size() >= MaxTypeSymbol) break;
    type.push_back(c);
  }
  return type;
}

}  // namespace zelka

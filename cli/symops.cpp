// zelka-cli symops SYMBOL: the operations a CIF block with this symbol gets.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "model/space_group.h"
#include "model/symop_text.h"

namespace zelka {

int RunSymops(const Args& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::puts("Usage: zelka-cli symops SYMBOL\n"
              "  SYMBOL is a Hermann-Mauguin symbol or number (\"P 21/c\", \"14\", \"P n n n:2\"),\n"
              "  or \"Hall\" followed by a Hall symbol (\"Hall -P 2ybc\").\n"
              "Prints the number of operations, then one operation per line.");
    return 0;
  }
  if (args.size() != 1) {
    std::fputs("Usage: zelka-cli symops SYMBOL\n", stderr);
    return 1;
  }
  // Fill the two symbol fields as a CIF block's reader would.
  const std::string& symbol = args[0];
  SymbolField hm = BlankSymbolField();
  SymbolField hall = BlankSymbolField();
  std::memcpy(hall.data(), "HALL", 4);
  std::string lead = symbol.substr(0, symbol.find_first_not_of(' ') == std::string::npos
                                          ? 0 : symbol.find_first_not_of(' '));
  const std::string trimmed = symbol.substr(lead.size());
  const bool isHall = trimmed.size() >= 4 && (trimmed.compare(0, 4, "Hall") == 0 || trimmed.compare(0, 4, "HALL") == 0);
  if (isHall) {
    const std::string value = trimmed.substr(trimmed.find_first_not_of(' ', 4) == std::string::npos
                                                 ? trimmed.size() : trimmed.find_first_not_of(' ', 4));
    std::memcpy(hall.data() + 5, value.data(), std::min<size_t>(value.size(), 15));
  } else {
    std::memcpy(hm.data(), symbol.data(), std::min<size_t>(symbol.size(), SymbolFieldLength));
  }
  if (symbol.size() > SymbolFieldLength && !isHall) {
    std::fprintf(stderr, "zelka-cli symops: symbol longer than %d characters: '%s'\n",
                 SymbolFieldLength, symbol.c_str());
    return 1;
  }
  static SymRotations rotations;
  static SymTranslations translations;
  const int n = ExpandBlockSymmetry(hm, hall, rotations, translations);
  if (n < 1) {
    std::fprintf(stderr, "zelka-cli symops: unknown space-group symbol '%s'\n", symbol.c_str());
    return 1;
  }
  std::printf("%d\n", n);
  for (int i = 0; i < n; ++i) std::printf("%s\n", FormatSymopTriplet(rotations[i], translations[i]).c_str());
  return 0;
}

}  // namespace zelka

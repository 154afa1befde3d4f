// zelka-cli symops SYMBOL: the operations a CIF block with this symbol gets.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "option_table.h"
#include "model/space_group.h"
#include "model/symop_text.h"

namespace zelka {

int RunSymops(const ParsedArgs& args) {
  const std::string& symbol = args.operands.front();
  // Fill the two symbol fields as a CIF block's reader would.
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
    return RunFailure("symops", "", "symbol longer than " + std::to_string(SymbolFieldLength) +
                                         " characters: '" + symbol + "'");
  }
  static SymRotations rotations;
  static SymTranslations translations;
  const int n = ExpandBlockSymmetry(hm, hall, rotations, translations);
  if (n < 1) {
    return RunFailure("symops", "", "unknown space-group symbol '" + symbol + "'");
  }
  std::printf("%d\n", n);
  for (int i = 0; i < n; ++i) std::printf("%s\n", FormatSymopTriplet(rotations[i], translations[i]).c_str());
  return 0;
}

}  // namespace zelka

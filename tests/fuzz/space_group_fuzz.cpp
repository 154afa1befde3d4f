// libFuzzer target: space-group texts as a CIF block hands them over, and
// symmetry-operation triplets.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/space_group.h"
#include "model/symop_text.h"

using namespace zelka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  static SymRotations rotations;
  static SymTranslations translations;
  const int n = ExpandSpaceGroup(text, rotations, translations);
  if (n < 0 || n > MaxSymOps) __builtin_trap();

  // The fixed fields of a block: H-M left-aligned, Hall after "HALL ".
  SymbolField hm = BlankSymbolField();
  SymbolField hall = BlankSymbolField();
  std::memcpy(hm.data(), text.data(), std::min<size_t>(size, SymbolFieldLength));
  std::memcpy(hall.data(), "HALL", 4);
  std::memcpy(hall.data() + 5, text.data(), std::min<size_t>(size, 15));
  const int m = ExpandBlockSymmetry(hm, hall, rotations, translations);
  if (m < 0 || m > MaxSymOps) __builtin_trap();
  if (m > 0 && (rotations[0] != Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}})) __builtin_trap();

  if (const auto op = ParseSymopTriplet(text)) {
    const std::string again = FormatSymopTriplet(op->rotation, op->translation);
    const auto reparsed = ParseSymopTriplet(again);
    if (!reparsed || reparsed->rotation != op->rotation || reparsed->translation != op->translation)
      __builtin_trap();
  }
  return 0;
}

#include "model/crystal_data.h"

SymbolField BlankSymbolField() {
  SymbolField field;
  field.fill(' ');
  field[SymbolFieldLength] = '\0';
  return field;
}

std::string TrimmedSymbol(const SymbolField& field) {
  std::string text(field.data(), SymbolFieldLength);
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

CrystalData::CrystalData() {
  symRotations[0] = Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  symTranslations[0] = Vec3f{0, 0, 0};
}

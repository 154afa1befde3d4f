// libFuzzer target: the texts of options. The first byte picks a parser, the
// rest is its text:
//   0  an edit of the window read as a number (TextToFloat in the C locale),
//      checked against the command line's reader of the same text;
//   1  the same edit in a locale with a decimal comma;
//   2  a float written back into an edit (GeneralText, FixedText) and read again;
//   3  the command line's shared map options, arguments split at line feeds.
// Contour and plane specifications get parsers of their own: add them as
// further cases of Parser below, with their own round trip where they have
// a writer.
#include <QLocale>
#include <QString>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "atom_options.h"
#include "structure_loading.h"
#include "ui/text_conversion.h"

using namespace zelka;

namespace {

enum class Parser { WindowNumber, WindowNumberComma, WrittenBack, MapOptions, Count };

// The edit's number, or NaN when the edit refuses the text.
double EditValue(const QString& text) {
  try {
    return TextToFloat(text);
  } catch (const ConversionError& error) {
    // The message quotes the text; a NUL typed into it ends the C string early.
    if (error.what()[0] != '\'') __builtin_trap();
    return NAN;
  }
}

void WindowNumber(std::string_view text, bool comma) {
  static const QLocale c = QLocale::c();
  static const QLocale german(QLocale::German, QLocale::Germany);
  QLocale::setDefault(comma ? german : c);
  const QString edit = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const double value = EditValue(edit);
  if (std::isnan(value)) return;
  if (!std::isfinite(value) || std::isinf(static_cast<float>(value))) __builtin_trap();
  (void)TruncatedInt(value);
  // The command line reads the plain C form of the same number alike, but
  // takes no blanks around it and refuses what lies below the double range.
  if (comma) return;
  const std::string plain = edit.trimmed().toStdString();
  double read = 0;
  if (value != 0 && std::fabs(value) >= DBL_MIN) {
    if (!ReadNumber(plain, read) || read != value) __builtin_trap();
  }
}

void WrittenBack(std::string_view text) {
  if (text.size() < sizeof(float) + 2) return;
  float v = 0;
  std::memcpy(&v, text.data(), sizeof v);
  const int precision = static_cast<unsigned char>(text[4]) % 20;
  const int digits = static_cast<unsigned char>(text[5]) % 16;
  static const QLocale c = QLocale::c();
  QLocale::setDefault(c);
  if (!std::isfinite(v)) return;
  // Fifteen significant digits hold every float.
  const double general = EditValue(GeneralText(v));
  if (std::isnan(general) || static_cast<float>(general) != v) __builtin_trap();
  const double fixed = EditValue(FixedText(v, precision, digits));
  if (std::isnan(fixed)) __builtin_trap();
}

void MapOptionsText(std::string_view text) {
  Args args;
  std::size_t start = 0;
  while (start <= text.size() && args.size() < 64) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    args.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  MapOptions map;
  AtomMapOptions fromAtoms;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string error;
    const std::size_t before = i;
    OptionParse parsed = ParseAtomMapOption(args, i, fromAtoms, error);
    if (parsed == OptionParse::NotMine) parsed = ParseMapOption(args, i, map, error);
    if (i < before || i >= args.size()) __builtin_trap();
    if ((parsed == OptionParse::Bad) != !error.empty()) __builtin_trap();
    if (parsed == OptionParse::Bad) return;
  }
  if (!std::isfinite(map.k) || !std::isfinite(map.grid) || map.block < 0) __builtin_trap();
  if (!std::isfinite(fromAtoms.resolution)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto parser = static_cast<Parser>(data[0] % static_cast<int>(Parser::Count));
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (parser) {
    case Parser::WindowNumber:
      WindowNumber(text, false);
      break;
    case Parser::WindowNumberComma:
      WindowNumber(text, true);
      break;
    case Parser::WrittenBack:
      WrittenBack(text);
      break;
    case Parser::MapOptions:
      MapOptionsText(text);
      break;
    case Parser::Count:
      break;
  }
  return 0;
}

// libFuzzer target: the texts of options. The first byte picks a parser, the
// rest is its text:
//   0  an edit of the window read as a number (TextToFloat in the C locale),
//      checked against the command line's reader of the same text;
//   1  the same edit in a locale with a decimal comma;
//   2  a float written back into an edit (GeneralText, FixedText) and read again;
//   3  the command line's shared map options, arguments split at line feeds;
//   4  a contour level text ("sigma:3", "abs:0.5,0.5"), written back and read
//      again, and its levels;
//   5  the section command's plane and figure options, arguments split at line
//      feeds, the plane then laid on a small built-in structure.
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
#include "command_table.h"
#include "figure_options.h"
#include "files/cif_loading.h"
#include "files/cif_reader.h"
#include "model/result.h"
#include "plane_options.h"
#include "structure_loading.h"
#include "ui/text_conversion.h"
#include "view/contour_levels.h"
#include "view/plane_request.h"

using namespace zelka;

namespace {

enum class Parser {
  WindowNumber,
  WindowNumberComma,
  WrittenBack,
  MapOptions,
  ContourSpec,
  SectionOptions,
  Count
};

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

Args SplitAtLineFeeds(std::string_view text) {
  Args args;
  std::size_t start = 0;
  while (start <= text.size() && args.size() < 64) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    args.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

// Any arguments through the one parser and the map command's table: a
// refusal names its reason; what is taken reads back as finite options.
void MapOptionsText(std::string_view text) {
  Args args = SplitAtLineFeeds(text);
  args.insert(args.begin(), "structure.cif");
  const Result<ParsedArgs> parsed = ParseCommandArgs(MapCommand(), args);
  if (!parsed) {
    if (parsed.reason().empty()) __builtin_trap();
    return;
  }
  if (parsed->help) return;
  const Result<MapOptions> map = ReadMapOptions(*parsed);
  const Result<AtomMapOptions> fromAtoms = ReadAtomMapOptions(*parsed);
  if ((!map && map.reason().empty()) || (!fromAtoms && fromAtoms.reason().empty())) __builtin_trap();
  if (!map || !fromAtoms) return;
  if ((map->k && !(*map->k > 0)) || !std::isfinite(map->grid) || map->block < 0) __builtin_trap();
  if (!std::isfinite(fromAtoms->resolution)) __builtin_trap();
}

bool SameContours(const ContourSettings& a, const ContourSettings& b) {
  return a.enabled == b.enabled && a.unit == b.unit && a.first == b.first && a.step == b.step &&
         a.zeroLine == b.zeroLine;
}

void ContourLevelText(std::string_view text) {
  const auto read = ParseContourSpec(std::string(text));
  if (!read.ok()) {
    if (read.reason().empty()) __builtin_trap();
    return;
  }
  const ContourSettings& c = *read;
  if (!c.enabled || !std::isfinite(c.first) || !std::isfinite(c.step) || c.first < 0 || !(c.step > 0))
    __builtin_trap();
  const auto again = ParseContourSpec(ContourSpecText(c));
  if (!again.ok() || !SameContours(*again, c)) __builtin_trap();
  for (const float sigma : {0.0f, 1e-30f, 0.37f, 1e30f}) {
    const auto levels = ContourLevelValues(c, sigma, -5.0f, 7.0f);
    if (!levels.ok()) continue;
    if (levels->size() > static_cast<std::size_t>(MaxContourLevels)) __builtin_trap();
    for (std::size_t k = 0; k < levels->size(); ++k) {
      const float v = (*levels)[k];
      if (!(v >= -5.0f && v <= 7.0f) || (k > 0 && !(v > (*levels)[k - 1]))) __builtin_trap();
    }
  }
}

// P 21/c with four atoms, three of them on a line through C1.
constexpr const char* SmallStructure = R"(data_small
_cell_length_a 7.1
_cell_length_b 9.3
_cell_length_c 11.2
_cell_angle_alpha 90
_cell_angle_beta 104.5
_cell_angle_gamma 90
_symmetry_space_group_name_H-M 'P 21/c'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
C1 C 0.10 0.20 0.30
C2 C 0.20 0.20 0.30
C3 C 0.30 0.20 0.30
O1 O 0.15 0.35 0.25
)";

bool FrameIsFinite(const SectionFrame& f) {
  for (const auto& row : f.axes)
    for (const double v : row)
      if (!std::isfinite(v)) return false;
  for (const float v : f.cursorPoint)
    if (!std::isfinite(v)) return false;
  return std::isfinite(f.sectionOffset) && std::isfinite(f.anchorX) && std::isfinite(f.anchorY) &&
         std::isfinite(f.anchorZ);
}

void SectionOptionsText(std::string_view text) {
  static const auto loaded = [] {
    CifReader reader{std::string_view(SmallStructure)};
    reader.currentBlock = 0;
    reader.ReadBlock();
    std::pair<MapModel, AtomList> structure;
    LoadChosenData(reader, structure.first, structure.second, GroupsIn(reader));
    if (structure.second.sites.size() != 4) __builtin_trap();
    return structure;
  }();
  Args args = SplitAtLineFeeds(text);
  args.insert(args.begin(), "structure.cif");
  const Result<ParsedArgs> parsed = ParseCommandArgs(SectionCommand(), args);
  if (!parsed) {
    if (parsed.reason().empty()) __builtin_trap();
    return;
  }
  const Result<PlaneRequest> plane = ReadPlaneOptions(*parsed);
  const Result<FigureCommandOptions> figure = ReadFigureOptions(*parsed);
  if ((!plane && plane.reason().empty()) || (!figure && figure.reason().empty())) __builtin_trap();
  if (!plane || !figure) return;
  if (figure->imageScale < 1 || !std::isfinite(figure->figure.contours.step)) __builtin_trap();
  const PlaneRequest& request = *plane;
  if (!request.Any()) return;
  MapModel model = loaded.first;
  const auto placed = ApplyPlaneRequest(request, model, loaded.second);
  if (!placed.ok()) {
    // A refused plane leaves the view where it was.
    if (placed.reason().empty() ||
        std::memcmp(&model.frame.axes, &loaded.first.frame.axes, sizeof model.frame.axes) != 0 ||
        model.frame.cursorPoint != loaded.first.frame.cursorPoint)
      __builtin_trap();
    return;
  }
  if (!FrameIsFinite(model.frame)) __builtin_trap();
  for (const PlaneAtom& a : *placed)
    for (const float v : a.fraction)
      if (!std::isfinite(v)) __builtin_trap();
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
    case Parser::ContourSpec:
      ContourLevelText(text);
      break;
    case Parser::SectionOptions:
      SectionOptionsText(text);
      break;
    case Parser::Count:
      break;
  }
  return 0;
}

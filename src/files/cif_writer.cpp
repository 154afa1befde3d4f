#include "files/cif_writer.h"

#include <algorithm>
#include <array>
#include <string>

#include "files/c_format.h"
#include "files/safe_file.h"
#include "model/displacement.h"
#include "model/space_group.h"
#include "model/symop_text.h"

namespace zelka {

namespace {

const char* const CellTags[6] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                 "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
const char* const AnisoSuffixes[6] = {"11", "22", "33", "12", "13", "23"};

bool NeedsQuotes(const std::string& text) {
  if (text.empty()) return true;
  // A bare value must not start like a tag, loop word, quote, comment or text field.
  const char first = text[0];
  if (first == '_' || first == '#' || first == '$' || first == '\'' || first == '"' ||
      first == ';' || first == '[' || first == ']')
    return true;
  if (text == "?" || text == ".") return true;
  for (const char* word : {"data_", "loop_", "save_", "global_", "stop_"}) {
    std::string head = text.substr(0, std::char_traits<char>::length(word));
    std::transform(head.begin(), head.end(), head.begin(), [](char c) {
      return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    if (head == word) return true;
  }
  return text.find_first_of(" \t\r\n") != std::string::npos;
}

/// A value as CIF text: bare when it can be, else in quotes that do not occur
/// in it followed by a blank, else as a text field; an empty text is "?".
std::string Value(const std::string& text) {
  if (text.empty()) return "?";
  if (!NeedsQuotes(text)) return text;
  const bool multiline = text.find('\n') != std::string::npos;
  if (!multiline) {
    for (const char quote : {'\'', '"'}) {
      const std::string closing = std::string(1, quote) + " ";
      if (text.find(closing) == std::string::npos && text.back() != quote)
        return quote + text + quote;
    }
  }
  return "\n;" + text + "\n;\n";
}

/// A block name as "data_" takes it: blanks would end it, so they become "_".
std::string BlockName(const std::string& name) {
  std::string out = name.empty() ? std::string("zelka") : name;
  for (char& c : out)
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = '_';
  return out;
}

/// Appends a number in a fixed-width field; a number that fills its field
/// (-10 or less) gets a separating blank so that it stays a value of its own.
void AppendNumber(std::string& row, const char* format, double value) {
  const std::string field = FormatC(format, value);
  if (!field.empty() && field[0] != ' ' && !row.empty() && row.back() != ' ') row += ' ';
  row += field;
}

/// Appends an unknown value ("?") in a field of the width of the numbers.
void AppendUnknown(std::string& row, int width) {
  row += std::string(static_cast<std::size_t>(width - 1), ' ') + "?";
}

void WriteAtomRow(const AtomSite& site, const std::array<float, 6>& cell, std::ostream& out) {
  std::string row = FormatC("%-5s %-5s ", Value(site.label).c_str(), Value(site.typeSymbol).c_str());
  AppendNumber(row, "% 10.6f", site.x);
  AppendNumber(row, "% 10.6f", site.y);
  AppendNumber(row, "% 10.6f", site.z);
  // An anisotropic atom's column holds its U_eq, as the tag's name says; a U
  // the file did not give is unknown, not the value the maps assume.
  const char* adpType = "?";
  if (site.anisotropic == 1) {
    AppendNumber(row, "% 10.6f", EquivalentIsotropicU(cell, site.uAniso));
    adpType = "Uani";
  } else if (site.uKnown) {
    AppendNumber(row, "% 10.6f", site.uIso);
    adpType = "Uiso";
  } else {
    AppendUnknown(row, 10);
  }
  row += FormatC(" %-4s", adpType);
  AppendNumber(row, "% 10.5f", site.occupancy);
  if (site.multiplicity > 0) {
    row += FormatC(" %3d\n", site.multiplicity);
  } else {
    row += "   ?\n";
  }
  out << row;
}

void WriteAnisotropicLoop(const AtomList& atoms, std::ostream& out) {
  out << "\nloop_\n_atom_site_aniso_label";
  for (const char* suffix : AnisoSuffixes) PrintC(out, "\n_atom_site_aniso_U_%s", suffix);
  for (const AtomSite& site : atoms.sites) {
    if (site.anisotropic != 1) continue;
    PrintC(out, "\n%-5s ", Value(site.label).c_str());
    for (const float u : site.uAniso) PrintC(out, "% 12.5f", u);
  }
  out << "\n";
}

/// The symbols to write: those read, or when none was read those of the
/// tabulated setting that has exactly these operations; empty when unknown.
struct WrittenSymbols {
  std::string hm;
  std::string hall;
  int number = 0;
};

WrittenSymbols SymbolsOf(const Crystal& crystal) {
  WrittenSymbols out;
  out.hm = TrimmedSymbol(crystal.spaceGroupHM);
  out.hall = crystal.spaceGroupHall;
  const auto group = TabulatedGroupOf(crystal.symOps);
  if (group) {
    out.number = group->number;
    // The table's symbol names the setting (origin choice, axes) exactly.
    out.hm = group->hm;
    if (out.hall.empty()) out.hall = group->hall;
  }
  return out;
}

}  // namespace

bool WriteCifText(const MapModel& model, const AtomList& atoms, std::ostream& out) {
  const Crystal& crystal = model.crystal;
  PrintC(out, "data_%s\n\n", BlockName(crystal.dataName).c_str());
  for (int i = 0; i < 6; ++i) PrintC(out, "%-20s % 10.5f\n", CellTags[i], crystal.cell()[i]);
  const WrittenSymbols symbols = SymbolsOf(crystal);
  const std::string number = symbols.number > 0 ? std::to_string(symbols.number) : "?";
  // The current names first, each followed by the older one that many
  // programs still read.
  out << "\n";
  PrintC(out, "%-32s %s\n", "_space_group_IT_number", number.c_str());
  PrintC(out, "%-32s %s\n", "_symmetry_Int_Tables_number", number.c_str());
  PrintC(out, "%-32s %s\n", "_space_group_name_H-M_alt", Value(symbols.hm).c_str());
  PrintC(out, "%-32s %s\n", "_symmetry_space_group_name_H-M", Value(symbols.hm).c_str());
  PrintC(out, "%-32s %s\n", "_space_group_name_Hall", Value(symbols.hall).c_str());
  PrintC(out, "%-32s %s\n", "_symmetry_space_group_name_Hall", Value(symbols.hall).c_str());
  // The operations themselves, so that a reader needs no symbol table.
  out << "\nloop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n";
  for (std::size_t i = 0; i < crystal.symOps.size(); ++i) {
    const SymOp& op = crystal.symOps[i];
    PrintC(out, "%zu '%s'\n", i + 1, FormatSymopTriplet(op.rotation, op.translation).c_str());
  }
  out << "\nloop_\n_symmetry_equiv_pos_site_id\n_symmetry_equiv_pos_as_xyz\n";
  for (std::size_t i = 0; i < crystal.symOps.size(); ++i) {
    const SymOp& op = crystal.symOps[i];
    PrintC(out, "%zu '%s'\n", i + 1, FormatSymopTriplet(op.rotation, op.translation).c_str());
  }
  out << "\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
         "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
         "_atom_site_adp_type\n_atom_site_occupancy\n_atom_site_symmetry_multiplicity\n";
  bool anisotropic = false;
  for (const AtomSite& site : atoms.sites) {
    WriteAtomRow(site, crystal.cell(), out);
    if (!out) return false;
    anisotropic = anisotropic || site.anisotropic == 1;
  }
  if (anisotropic) WriteAnisotropicLoop(atoms, out);
  return static_cast<bool>(out);
}

Status WriteCif(const MapModel& model, const AtomList& atoms, const std::string& fileName) {
  return SaveFile(fileName, [&](std::ostream& out) { return WriteCifText(model, atoms, out); });
}

}  // namespace zelka

#include "files/cif_writer.h"

#include <algorithm>
#include <array>
#include <string>

#include "files/c_format.h"
#include "files/safe_file.h"
#include "model/displacement.h"
#include "model/symop_text.h"

namespace zelka {

namespace {

const char* const CellTags[6] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                 "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
const char* const AnisoSuffixes[6] = {"11", "22", "33", "12", "13", "23"};

/// A loop value: an empty text would shift every later column of its row, so
/// it is written as the CIF mark of an unknown value, which reads back as empty.
const char* LoopText(const std::string& text) { return text.empty() ? "?" : text.c_str(); }

/// Appends a number in a fixed-width field; a number that fills its field
/// (-10 or less) gets a separating blank so that it stays a value of its own.
void AppendNumber(std::string& row, const char* format, double value) {
  const std::string field = FormatC(format, value);
  if (!field.empty() && field[0] != ' ' && !row.empty() && row.back() != ' ') row += ' ';
  row += field;
}

void WriteAtomRow(const AtomSite& site, const std::array<float, 6>& cell, std::ostream& out) {
  std::string row = FormatC("%-5s %-5s ", LoopText(site.label), LoopText(site.typeSymbol));
  AppendNumber(row, "% 10.6f", site.x);
  AppendNumber(row, "% 10.6f", site.y);
  AppendNumber(row, "% 10.6f", site.z);
  // An anisotropic atom's column holds its U_eq, as the tag's name says.
  AppendNumber(row, "% 10.6f",
               site.anisotropic == 1 ? EquivalentIsotropicU(cell, site.uAniso) : site.uIso);
  AppendNumber(row, "% 10.5f", site.occupancy);
  row += FormatC("% 4d\r\n", site.multiplicity);
  out << row;
}

void WriteAnisotropicLoop(const AtomList& atoms, std::ostream& out) {
  out << "\r\nloop_\r\n_atom_site_aniso_label";
  for (const char* suffix : AnisoSuffixes) PrintC(out, "\r\n_atom_site_aniso_U_%s", suffix);
  for (const AtomSite& site : atoms.sites) {
    if (site.anisotropic != 1) continue;
    PrintC(out, "\r\n%-5s ", LoopText(site.label));
    for (const float u : site.uAniso) PrintC(out, "% 12.5f", u);
  }
}

}  // namespace

bool WriteCifText(const MapModel& model, const AtomList& atoms, std::ostream& out) {
  PrintC(out, "data_%-30s\r\n\r\n", model.crystal.dataName.c_str());
  for (int i = 0; i < 6; ++i)
    PrintC(out, "%-20s % 10.5f\r\n", CellTags[i], model.crystal.cell()[i]);
  PrintC(out, "%s  '%s '\r\n", "_symmetry_space_group_name_H-M", model.crystal.spaceGroupHM.data());
  PrintC(out, "%s  '%-20s '\r\n", "_symmetry_space_group_name_Hall",
         model.crystal.spaceGroupHall.c_str());
  // The operations themselves, so that a reader needs no symbol table.
  out << "\r\nloop_\r\n_space_group_symop_operation_xyz\r\n";
  for (const SymOp& op : model.crystal.symOps)
    PrintC(out, "'%s'\r\n", FormatSymopTriplet(op.rotation, op.translation).c_str());
  out << "\r\nloop_\r\n_atom_site_label\r\n_atom_site_type_symbol\r\n_atom_site_fract_x\r\n"
         "_atom_site_fract_y\r\n_atom_site_fract_z\r\n_atom_site_U_iso_or_equiv\r\n"
         "_atom_site_occupancy\r\n_atom_site_symmetry_multiplicity\r\n";
  bool anisotropic = false;
  for (const AtomSite& site : atoms.sites) {
    WriteAtomRow(site, model.crystal.cell(), out);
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

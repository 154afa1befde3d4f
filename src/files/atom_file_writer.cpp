/*
 * Writes atoms and the cell as fixed-column text with CR LF line ends. The header gives the block
 * name, the atom count and the space-group symbol. Each site then gets a line with its label,
 * type, fractional position, Biso, occupancy and anisotropy flag, followed by a line of zeros; an
 * anisotropic site adds its beta coefficients and a line of six zeros. The cell follows LATTICE at
 * the end. U values are converted on the way, Biso as 8 pi^2 U and the betas from the reciprocal
 * lengths of the cell.
 */
#include "files/atom_file_writer.h"

#include <cmath>

#include "files/c_format.h"
#include "files/safe_file.h"
#include "model/crystal.h"

namespace zelka {

namespace {

/// 8 pi^2, which turns U into B. Biso is formed in double precision (1.184352
/// for U = 0.015), the coefficients in floats.
constexpr double EightPiSquared = 78.95683;
/// Degrees per radian as this file format has always used it.
constexpr float DegreesPerRadian = 57.29579f;

const char* const ZeroLine = "                 0.0       0.0       0.0       0.0       0.0\r\n";
const char* const SixZeroLine = "       0.0       0.0       0.0       0.0       0.0       0.0\r\n";

bool HasAnisotropicAtom(const AtomList& atoms) {
  for (const AtomSite& site : atoms.sites)
    if (site.anisotropic == 1) return true;
  return false;
}

/// The squared reciprocal lengths a*^2, b*^2, c*^2.
std::array<float, 3> ReciprocalSquares(const std::array<float, 6>& cell) {
  const float a = cell[0], b = cell[1], c = cell[2];
  const float ca = std::cos(cell[3] / DegreesPerRadian);
  const float cb = std::cos(cell[4] / DegreesPerRadian);
  const float cg = std::cos(cell[5] / DegreesPerRadian);
  // v is the squared cell volume, a^2 b^2 c^2 (1 - cos^2 alpha - cos^2 beta - cos^2 gamma + 2 cos
  // alpha cos beta cos gamma); for a cubic cell of 10 A it is about 1e6, and a*^2 = 10000 / 1e6 =
  // 0.01 = 1/a^2.
  const float v = (1 - cg * cg - cb * cb - ca * ca + 2 * cg * cb * ca) * a * a * b * b * c * c;
  return {(1 - ca * ca) * b * b * c * c / v, (1 - cb * cb) * a * a * c * c / v,
          (1 - cg * cg) * a * a * b * b / v};
}

void WriteHeader(const AtomList& atoms, const MapModel& model, std::ostream& out) {
  PrintC(out, "%-30s\r\n", model.crystal.dataName.c_str());
  PrintC(out, "% 4d 0 0 0 0 0 1\r\n", atoms.count());
  // Without a Hermann-Mauguin symbol the Hall symbol is written instead, after HALL and cut to 20
  // characters.
  if (model.crystal.hasHMSymbol)
    PrintC(out, "%-20s x         y         z       Biso      N    Anis\r\n",
           model.crystal.spaceGroupHM.data());
  else
    PrintC(out, "HALL %-20.20s x         y         z       Biso      N    Anis\r\n",
           model.crystal.spaceGroupHall.c_str());
}

bool WriteSite(const AtomSite& site, const std::array<float, 6>& cell, std::ostream& out) {
  // Fixed columns: a longer label is cut to its first 5 characters here only.
  PrintC(out, "%-5.5s  %-5.5s  % 10.6f% 10.6f% 10.6f% 10.6f% 10.5f% 1d  0\r\n", site.label.c_str(),
         site.typeSymbol.c_str(), site.x, site.y, site.z,
         static_cast<double>(site.uIso) * EightPiSquared,
         static_cast<float>(site.multiplicity) * site.occupancy, site.anisotropic);
  // Every site gets this line of zeros after its main line; an anisotropic site then adds two more
  // lines.
  out << ZeroLine;
  if (site.anisotropic == 1) {
    const std::array<float, 6> beta = AnisotropicBetas(site.uAniso, cell);
    PrintC(out, "    % 10.6f% 10.6f% 10.6f% 10.6f% 10.6f% 10.6f\r\n", beta[0], beta[1], beta[2],
           beta[3], beta[4], beta[5]);
    out << SixZeroLine;
  }
  return static_cast<bool>(out);
}

}  // namespace

std::array<float, 6> AnisotropicBetas(const std::array<float, 6>& uAniso,
                                      const std::array<float, 6>& cell) {
  const std::array<float, 3> r = ReciprocalSquares(cell);
  // The factor is 2 pi^2, so beta11 = 2 pi^2 a*^2 U11; in the 10 A cubic cell, U11 = 0.01 gives
  // about 0.00197.
  const float factor = static_cast<float>(EightPiSquared) * 0.25f;
  return {factor * (uAniso[0] * r[0]),
          factor * (uAniso[1] * r[1]),
          factor * (uAniso[2] * r[2]),
          factor * (uAniso[3] * std::sqrt(r[0] * r[1])),
          factor * (uAniso[4] * std::sqrt(r[0] * r[2])),
          factor * (uAniso[5] * std::sqrt(r[1] * r[2]))};
}

bool WriteAtoms(const AtomList& atoms, const MapModel& model, std::ostream& out) {
  // Coefficients from a cell without volume would be written as nan or inf.
  if (HasAnisotropicAtom(atoms) && !IsCellUsable(model.crystal.cell())) return false;
  WriteHeader(atoms, model, out);
  for (const AtomSite& site : atoms.sites)
    if (!WriteSite(site, model.crystal.cell(), out)) return false;
  out << "\r\nLATTICE \r\n";
  PrintC(out, "% 10.5f% 10.5f% 10.5f% 10.5f% 10.5f% 10.5f", model.crystal.cell()[0],
         model.crystal.cell()[1], model.crystal.cell()[2], model.crystal.cell()[3],
         model.crystal.cell()[4], model.crystal.cell()[5]);
  return static_cast<bool>(out);
}

Status WriteAtomFile(const AtomList& atoms, const MapModel& model, const std::string& fileName) {
  // Repeats the check in WriteAtoms so that the failure gives its reason instead of a bare write
  // failure, and SaveFile is never called.
  if (HasAnisotropicAtom(atoms) && !IsCellUsable(model.crystal.cell())) {
    return Failure{NamingPath(
        fileName, "the cell has no volume, so anisotropic terms cannot be converted")};
  }
  return SaveFile(fileName, [&](std::ostream& out) { return WriteAtoms(atoms, model, out); });
}

}  // namespace zelka

#include "files/reflection_consistency.h"

#include <cmath>
#include <cstdio>

#include "model/symop_text.h"

namespace zelka {

namespace {

std::string CellText(const std::array<float, 6>& c) {
  char text[160];
  std::snprintf(text, sizeof text, "%.4f %.4f %.4f %.3f %.3f %.3f", c[0], c[1], c[2], c[3], c[4],
                c[5]);
  return text;
}

bool CellsAgree(const std::array<float, 6>& a, const std::array<float, 6>& b) {
  for (int i = 0; i < 3; ++i) {
    if (!(std::fabs(a[i] - b[i]) <= CellLengthTolerance * std::fabs(a[i]))) return false;
  }
  for (int i = 3; i < 6; ++i) {
    if (!(std::fabs(a[i] - b[i]) <= CellAngleTolerance)) return false;
  }
  return true;
}

bool SameOperation(const Mat3f& ra, const Vec3f& ta, const Mat3f& rb, const Vec3f& tb) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (std::lround(ra[i][j]) != std::lround(rb[i][j])) return false;
    }
    double d = ta[i] - tb[i];
    d -= std::round(d);
    if (std::fabs(d) > 1e-3) return false;
  }
  return true;
}

// Every operation of a is among those of b.
bool Contains(const StatedCrystal& b, const StatedCrystal& a) {
  for (std::size_t s = 0; s < a.rotations.size(); ++s) {
    bool found = false;
    for (std::size_t t = 0; t < b.rotations.size() && !found; ++t) {
      found = SameOperation(a.rotations[s], a.translations[s], b.rotations[t], b.translations[t]);
    }
    if (!found) return false;
  }
  return true;
}

std::string OperationsText(const StatedCrystal& c) {
  std::string text;
  for (std::size_t s = 0; s < c.rotations.size(); ++s) {
    if (s > 0) text += "; ";
    text += FormatSymopTriplet(c.rotations[s], c.translations[s]);
  }
  return text;
}

}  // namespace

StatedCrystal StatedByBlock(const CifReader& reader) {
  StatedCrystal stated;
  stated.hasCell = reader.hasCell != 0;
  stated.cell = reader.cell;
  if (reader.hasSymmetry && reader.symCount > 0) {
    stated.rotations.assign(reader.symRotations.begin(), reader.symRotations.begin() + reader.symCount);
    stated.translations.assign(reader.symTranslations.begin(),
                               reader.symTranslations.begin() + reader.symCount);
  }
  return stated;
}

StatedCrystal StatedByModel(const MapModel& model) {
  StatedCrystal stated;
  stated.hasCell = model.crystal.cellIsValid();
  stated.cell = model.crystal.cell();
  for (const SymOp& op : model.crystal.symOps) {
    stated.rotations.push_back(op.rotation);
    stated.translations.push_back(op.translation);
  }
  return stated;
}

std::string ConsistencyWarning(const StatedCrystal& structure, const std::string& structureName,
                               const StatedCrystal& reflections,
                               const std::string& reflectionsName) {
  std::string warning;
  if (structure.hasCell && reflections.hasCell && !CellsAgree(structure.cell, reflections.cell)) {
    warning += "The cell of " + reflectionsName + " (" + CellText(reflections.cell) +
               ") differs from the cell of " + structureName + " (" + CellText(structure.cell) +
               ") by more than 0.5 % in a length or 0.5 degree in an angle.";
  }
  if (!structure.rotations.empty() && !reflections.rotations.empty() &&
      !(Contains(structure, reflections) && Contains(reflections, structure))) {
    if (!warning.empty()) warning += "\n";
    warning += "The symmetry operations of " + reflectionsName + " (" +
               OperationsText(reflections) + ") differ from those of " + structureName + " (" +
               OperationsText(structure) + ").";
  }
  return warning;
}

}  // namespace zelka

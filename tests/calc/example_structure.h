/// @file
/// @brief The P -1 structure of tests/data/ntd106c_P-1 as loaded for the
/// geometry tests, with the bond and angle tables its CIF reports (the
/// refinement program's own values).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calc/model_crystal.h"
#include "files/cif_loading.h"

namespace zelka {

struct LoadedStructure {
  MapModel model;
  AtomList atoms;
};

inline std::string ExampleCifPath() { return std::string(ZELKA_TEST_DATA) + "/ntd106c_P-1/P-1.cif"; }

inline LoadedStructure LoadExampleStructure() {
  LoadedStructure s;
  auto reader = ReadCifFile(ExampleCifPath());
  EXPECT_TRUE(reader);
  if (!reader) return s;
  reader->ReadBlock();
  LoadChosenData(*reader, s.model, s.atoms, DataGroups::Structure());
  return s;
}

struct ReportedBond {
  std::string a, b;
  double distance;
  std::string symmetry;  ///< "." for the atom as listed
};

struct ReportedAngle {
  std::string a, vertex, c;
  double angle;
};

/// A CIF number without its standard uncertainty.
inline double CifNumber(const std::string& text) { return std::stod(text.substr(0, text.find('('))); }

// The rows (blank-separated values) of the CIF loop whose first tag is
// `firstTag`; the example's loops hold no quoted values.
inline std::vector<std::vector<std::string>> CifLoopRows(const std::string& firstTag) {
  std::ifstream in(ExampleCifPath());
  std::vector<std::vector<std::string>> rows;
  std::string line;
  bool inLoop = false, tags = false, wanted = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> values;
    for (std::string w; words >> w;) values.push_back(w);
    if (values.empty()) {
      if (wanted && !tags) break;
      continue;
    }
    if (values[0] == "loop_") {
      if (wanted) break;
      inLoop = tags = true;
      continue;
    }
    if (inLoop && tags && values[0][0] == '_') {
      if (values[0] == firstTag) wanted = true;
      continue;
    }
    tags = false;
    if (values[0][0] == '_' || values[0].rfind("data_", 0) == 0) {
      if (wanted) break;
      inLoop = false;
      continue;
    }
    if (wanted) rows.push_back(values);
  }
  return rows;
}

inline std::vector<ReportedBond> ReportedBonds() {
  std::vector<ReportedBond> bonds;
  for (const auto& row : CifLoopRows("_geom_bond_atom_site_label_1"))
    bonds.push_back({row.at(0), row.at(1), CifNumber(row.at(2)), row.at(3)});
  return bonds;
}

inline std::vector<ReportedAngle> ReportedAngles() {
  std::vector<ReportedAngle> angles;
  for (const auto& row : CifLoopRows("_geom_angle_atom_site_label_1"))
    angles.push_back({row.at(0), row.at(1), row.at(2), CifNumber(row.at(3))});
  return angles;
}

}  // namespace zelka

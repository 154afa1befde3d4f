// U_eq from the U_ij and the cell against the U_eq the refinement program
// printed beside them in real files (SHELXL writes U_iso_or_equiv = U_eq for
// every Uani atom).
#include "model/displacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <algorithm>
#include <cctype>

#include "cif_test_support.h"

namespace zelka {

namespace {

struct Printed {
  double ueq = 0;
  double rounding = 0;  // half a unit of the last digit of U_eq plus that of the coarsest U_ij
};

// Decimals of a number as printed, before its standard uncertainty.
int Decimals(const std::string& word) {
  const std::string number = word.substr(0, word.find('('));
  const auto point = number.find('.');
  return point == std::string::npos ? 0 : static_cast<int>(number.size() - point - 1);
}

bool IsNumber(const std::string& word) {
  return word.find_first_of("-+.0123456789") == 0 &&
         word.find_first_of("0123456789") != std::string::npos;
}

// The printed U_eq of every atom row flagged Uani and the rounding of it and
// of the atom's U_ij row (label and six numbers).
std::map<std::string, Printed> PrintedUeq(const std::string& path) {
  std::map<std::string, Printed> out;
  std::map<std::string, int> anisoDecimals;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> t;
    for (std::string w; words >> w;) t.push_back(w);
    // label [type] x y z U_eq Uani ...
    const auto flag = std::find(t.begin(), t.end(), "Uani");
    if (flag != t.end() && flag - t.begin() >= 5) {
      const std::string& ueq = *(flag - 1);
      out[t[0]].ueq = std::stod(ueq.substr(0, ueq.find('(')));
      out[t[0]].rounding = 0.5 * std::pow(10.0, -Decimals(ueq));
    } else if (t.size() == 7 && std::all_of(t.begin() + 1, t.end(), IsNumber)) {
      int coarsest = 9;
      for (int k = 1; k < 7; ++k) coarsest = std::min(coarsest, Decimals(t[k]));
      anisoDecimals[t[0]] = coarsest;
    }
  }
  for (auto& [label, p] : out)
    if (anisoDecimals.count(label)) p.rounding += 0.5 * std::pow(10.0, -anisoDecimals[label]);
  return out;
}

TEST(EquivalentIsotropicUTest, MatchesTheValuesRealFilesPrint) {
  for (const char* name : {"sucrose_P21/sucrose.cif", "ntd106c_P-1/P-1.cif",
                           "cod2013551_P-3m1/structure.cif"}) {
    SCOPED_TRACE(name);
    auto reader = ReadDataFile(name);
    ASSERT_TRUE(reader);
    const auto printed = PrintedUeq(DataPath(name));
    int compared = 0;
    for (const AtomSite& site : reader->atoms) {
      if (site.anisotropic != 1) continue;
      const auto found = printed.find(site.label);
      ASSERT_NE(found, printed.end()) << site.label;
      EXPECT_NEAR(EquivalentIsotropicU(reader->cell, site.uAniso), found->second.ueq,
                  found->second.rounding + 1e-6)
          << site.label;
      ++compared;
    }
    EXPECT_GT(compared, 1);
  }
  EXPECT_EQ(EquivalentIsotropicU({1, 1, 1, 120, 120, 120}, {1, 1, 1, 0, 0, 0}), 0);
}

}  // namespace

}  // namespace zelka

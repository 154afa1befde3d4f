// The pore analysis of PoreBlazer 4.0's twelve case studies against its own
// figures (summary.dat), and against figures recomputed independently from
// the same spheres where PoreBlazer's are artefacts of its lattice or input.
#include "calc/pore_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "test_structure.h"

namespace zelka {

namespace {

struct Case {
  const char* name;
  const char* cif;
  /// 2 max of the exact clearance, refined off the grid (numpy/scipy script:
  /// UFF sigma/2, Nelder-Mead from the 20 best points of a 0.2 A grid).
  double exactLcd;
  /// The N2 probe's percolation, where PoreBlazer's D is the PLD sphere's
  /// (ZIF8, STO, WEI: the probe does not pass; MOF180: it passes all three
  /// ways); -1: PoreBlazer's D.
  int probeDimension;
  /// Accessible surface recomputed with PoreBlazer's definition where its own
  /// figure counts repeated atoms (SLIT) or is off by its sampling (STO); 0:
  /// PoreBlazer's.
  double independentSurface;
  /// Probe-occupiable fraction recomputed exactly where PoreBlazer's lattice
  /// errs (CD121: 0.402 against its 0.417); -1: PoreBlazer's.
  double independentOccupiable;
  /// PoreBlazer's .xyz lists some atoms again at a periodic image, which adds
  /// to its mass (not to its hard spheres); the CIFs here hold each atom once.
  bool repeatsInPoreBlazerInput;
};

// Exact figures from the independent recomputation described in the
// poreblazer folder's REFERENCE.md (sections 4 and 7).
const Case Cases[] = {
    {"HKUST1", "HKUST1/HKUST1_P1.cif", 13.004, -1, 0, -1, false},
    {"IRMOF1", "IRMOF1/IRMOF1_P1.cif", 15.045, -1, 0, -1, false},
    {"ZIF8", "ZIF8/ZIF8AP_P1.cif", 11.421, 0, 0, -1, false},
    {"MIL47V", "MIL47V/MIL47V_P1.cif", 7.618, -1, 0, -1, false},
    {"MOF180", "MOF180/MOF180_P1.cif", 15.334, 3, 0, -1, true},
    {"CD121", "CD121/Cd121_P1.cif", 6.201, -1, 0, 0.402, true},
    {"BHP", "BHP/BPH_P1.cif", 8.389, -1, 0, -1, false},
    {"ROG", "ROG/ROG_P1.cif", 5.261, -1, 0, -1, true},
    {"RON", "RON/RON_P1.cif", 5.259, -1, 0, -1, true},
    {"STO", "STO/STO_P1.cif", 5.283, 0, 215, -1, false},
    {"WEI", "WEI/WEI_P1.cif", 2.756, 0, 0, -1, false},
    {"SLIT", "SLIT/Slit_P1.cif", 5.098, -1, 200, -1, true},
};

/// PoreBlazer's summary.dat: every "NAME value" line, repeated names in order.
std::multimap<std::string, double> ReadSummary(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::multimap<std::string, double> values;
  std::string line;
  const std::regex row(R"(^\s*(\S.*?)\s+(-?[0-9.]+)\s*$)");
  std::smatch m;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::regex_match(line, m, row)) values.emplace(m[1].str(), std::stod(m[2].str()));
  }
  return values;
}

double Nth(const std::multimap<std::string, double>& values, const std::string& name, int n = 0) {
  auto range = values.equal_range(name);
  for (auto it = range.first; it != range.second; ++it)
    if (n-- == 0) return it->second;
  ADD_FAILURE() << "no " << name << " in summary.dat";
  return NAN;
}

class PoreBlazerCase : public ::testing::TestWithParam<Case> {};

TEST_P(PoreBlazerCase, FiguresMatchPoreBlazerOrTheExactComputation) {
  const Case& c = GetParam();
  const AtomStructure s = LoadTestStructure(std::string("poreblazer/") + c.cif);
  ASSERT_FALSE(s.sites.empty());
  const auto pb = ReadSummary(std::string(ZELKA_TEST_DATA) + "/poreblazer/" + c.name + "/summary.dat");
  PoreAnalysisOptions options;  // UFF sigma / 2, N2 probe, 0.2 A
  options.threads = 2;
  const Result<PoreAnalysis> a = AnalysePores(s, options);
  ASSERT_TRUE(a) << a.reason();

  // Largest cavity: PoreBlazer's lattice misses the centres by up to 0.21 A;
  // the refinement finds the exact maximum.
  EXPECT_NEAR(a->lcd, Nth(pb, "LCD_A"), 0.30);
  EXPECT_NEAR(a->lcd, c.exactLcd, 0.01);
  EXPECT_NEAR(a->pld, Nth(pb, "PLD_A"), 0.35);
  EXPECT_LE(a->pld, a->lcd + 1e-9);
  EXPECT_EQ(a->dimension, c.probeDimension >= 0 ? c.probeDimension : static_cast<int>(Nth(pb, "D")));
  EXPECT_NEAR(a->voidFraction, Nth(pb, "V_G_A^3") / Nth(pb, "V_A^3"), 0.010);
  EXPECT_NEAR(a->probeOccupiableFraction,
              c.independentOccupiable >= 0 ? c.independentOccupiable : Nth(pb, "FV_PO:", 0), 0.020);
  EXPECT_NEAR(a->accessibleFraction, Nth(pb, "FV_PO:", 1), 0.025);
  EXPECT_LE(a->accessibleFraction, a->probeOccupiableFraction);
  EXPECT_LE(a->probeOccupiableFraction, a->voidFraction);

  const double surface = c.independentSurface > 0 ? c.independentSurface : Nth(pb, "S_AC_A^2", 0);
  EXPECT_NEAR(a->surfaceArea, surface, std::max(15.0, 0.06 * surface));
  if (!c.repeatsInPoreBlazerInput) {
    // the cell's mass (and so m^2/g) where PoreBlazer's input holds each atom once
    EXPECT_NEAR(a->cellMass, Nth(pb, "M _g/mol"), 1e-3 * Nth(pb, "M _g/mol"));
  }

  // The size distribution covers the probe-occupiable volume, none of it
  // below the probe or above the largest cavity.
  double sum = 0;
  for (std::size_t k = 0; k < a->sizeDistribution.size(); ++k) {
    sum += a->sizeDistribution[k];
    if (a->sizeDistribution[k] > 0) {
      EXPECT_GE((k + 1) * a->binWidth, 2 * options.probeRadius) << k;
      EXPECT_LE(k * a->binWidth, a->lcd) << k;
    }
  }
  EXPECT_NEAR(sum, a->probeOccupiableFraction > 0 ? 1.0 : 0.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, PoreBlazerCase, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

/// Share of the distribution with diameters in [lo, hi).
double Share(const PoreAnalysis& a, double lo, double hi) {
  double s = 0;
  for (std::size_t k = 0; k < a.sizeDistribution.size(); ++k) {
    const double d = (k + 0.5) * a.binWidth;
    if (d >= lo && d < hi) s += a.sizeDistribution[k];
  }
  return s;
}

TEST(PoreSizeDistribution, PeaksWherePoreBlazerPutsTheVolume) {
  // MIL-47(V): PoreBlazer 73.1 % in 7.25-7.75 A; the exact largest cavity is
  // 7.62, so the peak reaches the bin above (independent script: 72.9 % in
  // 7.25-7.75). ROG: 91.4 % in 4.50-5.25 by the script (PoreBlazer 87.2 %
  // with 4.25-4.50's 5.5 %).
  PoreAnalysisOptions options;
  options.threads = 2;
  const Result<PoreAnalysis> mil = AnalysePores(LoadTestStructure("poreblazer/MIL47V/MIL47V_P1.cif"), options);
  ASSERT_TRUE(mil) << mil.reason();
  EXPECT_NEAR(Share(*mil, 7.25, 7.75), 0.73, 0.06);
  const Result<PoreAnalysis> rog = AnalysePores(LoadTestStructure("poreblazer/ROG/ROG_P1.cif"), options);
  ASSERT_TRUE(rog) << rog.reason();
  EXPECT_NEAR(Share(*rog, 4.5, 5.25), 0.914, 0.05);
}

}  // namespace

}  // namespace zelka

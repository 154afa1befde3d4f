// The pore analysis on hostile and degenerate structures, and its sameness
// for any number of threads.
#include "calc/pore_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/accessible_surface.h"
#include "test_structure.h"

namespace zelka {

namespace {

AtomStructure P1(std::array<double, 6> cell, std::vector<std::pair<std::string, Vec3d>> atoms) {
  AtomStructure s;
  s.cell = cell;
  SymmetryOperation identity{};
  for (int e = 0; e < 3; ++e) identity.rotation[e][e] = 1;
  s.operations.push_back(identity);
  int k = 0;
  for (const auto& [element, position] : atoms)
    s.sites.push_back({element + std::to_string(++k), element, position});
  return s;
}

TEST(PoreAnalysis, RefusesWhatHasNoAnswer) {
  PoreAnalysisOptions options;
  options.spacing = 0.5;
  struct Refused {
    const char* what;
    AtomStructure structure;
    double probe;
    const char* reason;
  } cases[] = {
      {"no atoms", P1({10, 10, 10, 90, 90, 90}, {}), 1.657, "no atoms"},
      {"edge under 1 A", P1({0.8, 10, 10, 90, 90, 90}, {{"C", {0, 0, 0}}}), 1.657, "under 1 A"},
      {"no radius", P1({10, 10, 10, 90, 90, 90}, {{"Pr", {0, 0, 0}}}), 1.657, "no radius for Pr"},
      {"probe not a number", P1({10, 10, 10, 90, 90, 90}, {{"C", {0, 0, 0}}}), NAN, "probe radius"},
      {"negative probe", P1({10, 10, 10, 90, 90, 90}, {{"C", {0, 0, 0}}}), -1, "probe radius"},
  };
  for (Refused& c : cases) {
    options.probeRadius = c.probe;
    const Result<PoreAnalysis> a = AnalysePores(c.structure, options);
    ASSERT_FALSE(a) << c.what;
    EXPECT_NE(a.reason().find(c.reason), std::string::npos) << c.what << ": " << a.reason();
  }
  options.probeRadius = NitrogenProbeRadius;
  options.spacing = 0.0001;
  options.maxPoints = 1000000;
  EXPECT_FALSE(AnalysePores(P1({10, 10, 10, 90, 90, 90}, {{"C", {0, 0, 0}}}), options));
  options.spacing = 0.02;  // 1.25 10^8 points: refused before anything is allocated
  const Result<PoreAnalysis> fine = AnalysePores(P1({10, 10, 10, 90, 90, 90}, {{"C", {0, 0, 0}}}), options);
  ASSERT_FALSE(fine);
  EXPECT_NE(fine.reason().find("coarser grid"), std::string::npos) << fine.reason();
}

TEST(PoreAnalysis, AtomsFillingTheCellLeaveNoPore) {
  // Eight overlapping carbon atoms in a 2.5 A cube: no point outside them.
  std::vector<std::pair<std::string, Vec3d>> atoms;
  for (double x : {0.0, 0.5})
    for (double y : {0.0, 0.5})
      for (double z : {0.0, 0.5}) atoms.push_back({"C", {x, y, z}});
  PoreAnalysisOptions options;
  const Result<PoreAnalysis> a = AnalysePores(P1({2.5, 2.5, 2.5, 90, 90, 90}, atoms), options);
  ASSERT_TRUE(a) << a.reason();
  EXPECT_EQ(a->voidFraction, 0);
  EXPECT_EQ(a->lcd, 0);
  EXPECT_EQ(a->pld, 0);
  EXPECT_EQ(a->dimension, 0);
  EXPECT_EQ(a->probeOccupiableFraction, 0);
  EXPECT_EQ(a->surfaceArea, 0);
  EXPECT_TRUE(a->sizeDistribution.empty());
  EXPECT_TRUE(a->pockets.empty());
}

TEST(PoreAnalysis, OneAtomInALargeCellAndAProbeLargerThanEveryChannel) {
  // One carbon atom in a 12 A cube: the cavity is the cube's centre, the
  // clearance there is 6 sqrt(3) - 1.7155; space percolates in 3 directions
  // with a bottleneck at a face centre, 6 sqrt(2) - 1.7155 from the atoms.
  PoreAnalysisOptions options;
  options.spacing = 0.25;
  const AtomStructure s = P1({12, 12, 12, 90, 90, 90}, {{"C", {0, 0, 0}}});
  Result<PoreAnalysis> a = AnalysePores(s, options);
  ASSERT_TRUE(a) << a.reason();
  EXPECT_NEAR(a->lcd, 2 * (6 * std::sqrt(3.0) - 1.7155), 1e-4);
  for (double f : a->lcdFraction) EXPECT_NEAR(f, 0.5, 1e-4);
  EXPECT_NEAR(a->pld, 2 * (6 * std::sqrt(2.0) - 1.7155), 0.02);
  EXPECT_EQ(a->dimension, 3);
  EXPECT_NEAR(a->voidFraction, 1 - 4.0 / 3 * M_PI * std::pow(1.7155, 3) / 1728, 0.003);
  EXPECT_NEAR(a->surfaceArea, 4 * M_PI * std::pow(LennardJonesMinimumFactor * (1.7155 + 1.657), 2), 1e-6);
  // mass of one carbon atom; 1 A^2 per 1.9944e-23 g
  EXPECT_NEAR(a->surfaceAreaPerGram, a->surfaceArea * 1e-20 * 6.02214076e23 / 12.0107, 1e-3);

  // A probe wider than the face windows but narrower than the cavity: it
  // fits only in the isolated cage around the cube's centre.
  options.probeRadius = 0.5 * (a->pld + a->lcd) / 2;
  a = AnalysePores(s, options);
  ASSERT_TRUE(a) << a.reason();
  EXPECT_EQ(a->dimension, 0);
  EXPECT_EQ(a->accessibleFraction, 0);
  EXPECT_GT(a->probeOccupiableFraction, 0);
  ASSERT_EQ(a->pockets.size(), 1u);
  EXPECT_NEAR(a->pockets[0].volume, a->probeOccupiableFraction * 1728, 1e-6);
  for (double f : a->pockets[0].fraction) EXPECT_NEAR(f, 0.5, 0.03);

  // A probe larger than the cavity fits nowhere.
  options.probeRadius = 10;
  a = AnalysePores(s, options);
  ASSERT_TRUE(a) << a.reason();
  EXPECT_EQ(a->probeOccupiableFraction, 0);
  EXPECT_EQ(a->dimension, 0);
  EXPECT_TRUE(a->sizeDistribution.empty());
  EXPECT_GT(a->pld, 0);  // the pore-limiting diameter does not depend on the probe
}

TEST(PoreAnalysis, SameFiguresForAnyNumberOfThreads) {
  const AtomStructure s = LoadTestStructure("poreblazer/STO/STO_P1.cif");
  PoreAnalysisOptions options;
  options.spacing = 0.3;
  options.keepSpace = true;
  options.threads = 1;
  const Result<PoreAnalysis> one = AnalysePores(s, options);
  options.threads = 3;
  const Result<PoreAnalysis> three = AnalysePores(s, options);
  ASSERT_TRUE(one && three);
  EXPECT_EQ(one->lcd, three->lcd);
  EXPECT_EQ(one->lcdFraction, three->lcdFraction);
  EXPECT_EQ(one->pld, three->pld);
  EXPECT_EQ(one->probeOccupiableFraction, three->probeOccupiableFraction);
  EXPECT_EQ(one->surfaceArea, three->surfaceArea);
  EXPECT_EQ(one->sizeDistribution, three->sizeDistribution);
  EXPECT_EQ(one->space, three->space);
  ASSERT_EQ(one->pockets.size(), three->pockets.size());
  for (std::size_t k = 0; k < one->pockets.size(); ++k) EXPECT_EQ(one->pockets[k].volume, three->pockets[k].volume);
}

}  // namespace

}  // namespace zelka

// zelka-cli with maps and pores from the atoms: map --from-atoms, phases
// from the atoms for observed data (k and R1), psd --spheres.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "cli_run.h"

namespace zelka {

namespace {

const std::string Data = ZELKA_TEST_DATA;

// The bare structure gives the map that its complete calculated reflection
// file gives (an independent program's Fcalc and phases, same resolution).
TEST(FromAtomsCommandTest, BareStructureMapEqualsTheCalculatedFilesMap) {
  const std::string cif = Data + "/cod2004924_P21c/structure.cif";
  const std::string fcf = Data + "/cod2004924_P21c/calculated.fcf";
  const CliResult file = RunCli({"map", cif, "--reflections", fcf, "--coef", "fcalc"});
  const CliResult atoms = RunCli({"map", cif, "--reflections", fcf, "--from-atoms"});
  ASSERT_EQ(file.status, 0) << file.err;
  ASSERT_EQ(atoms.status, 0) << atoms.err;
  auto f = OutputFields(file.out), a = OutputFields(atoms.out);
  EXPECT_EQ(a["grid"], f["grid"]);
  EXPECT_EQ(a["terms"], f["terms"]);
  EXPECT_NEAR(std::stod(a["max"]), std::stod(f["max"]), 0.002 * std::stod(f["max"]));
  EXPECT_NEAR(std::stod(a["min"]), std::stod(f["min"]), 0.01 * std::stod(f["max"]));

  // Without reflections: 0.8 A, fewer terms than the file's 0.75 A.
  const CliResult bare = RunCli({"map", cif, "--from-atoms", "--grid", "0.3"});
  ASSERT_EQ(bare.status, 0) << bare.err;
  EXPECT_LT(std::stoi(OutputFields(bare.out)["terms"]), std::stoi(f["terms"]));
  const CliResult coarse = RunCli({"map", cif, "--from-atoms", "--resolution", "1.5"});
  ASSERT_EQ(coarse.status, 0) << coarse.err;
  EXPECT_LT(std::stoi(OutputFields(coarse.out)["terms"]), std::stoi(OutputFields(bare.out)["terms"]));
}

TEST(FromAtomsCommandTest, RefusalsSayWhy) {
  const std::string cif = Data + "/cod2004924_P21c/structure.cif";
  for (const char* bad : {"0", "-1", "x"}) {
    const CliResult r = RunCli({"map", cif, "--from-atoms", "--resolution", bad});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("--resolution"), std::string::npos) << r.err;
  }
  const CliResult noFlag = RunCli({"map", cif, "--resolution", "1"});
  EXPECT_EQ(noFlag.status, 2);
  EXPECT_NE(noFlag.err.find("--from-atoms"), std::string::npos) << noFlag.err;

  const std::string cellOnly = ::testing::TempDir() + "zelka_cell_only.cif";
  // Padded past the reader's least file length.
  std::ofstream(cellOnly) << "# a cell and nothing else: no atoms to calculate from\n"
                             "# ........................................................\n"
                             "data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
                             "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                             "_symmetry_space_group_name_H-M 'P 1'\n";
  const CliResult noAtoms = RunCli({"map", cellOnly, "--from-atoms"});
  EXPECT_EQ(noAtoms.status, 1);
  EXPECT_NE(noAtoms.err.find("no atoms"), std::string::npos) << noAtoms.err;
}

// A published structure and its observed intensities without phases (the
// refinement's LIST 4 listing, on its absolute scale): k 1 and R1 against
// the R1 of the file's own Fcalc column, worked out here.
TEST(FromAtomsCommandTest, InfoPrintsKAndR1OfObservedData) {
  const std::string cif = Data + "/cu3182_P212121/cu3182sup1.cif";
  const std::string hkl = Data + "/cu3182_P212121/cu3182Isup2.hkl";
  const CliResult r = RunCli({"info", cif, "--reflections", hkl});
  ASSERT_EQ(r.status, 0) << r.err;
  auto fields = OutputFields(r.out);
  ASSERT_TRUE(fields.count("k") && fields.count("R1")) << r.out;

  std::ifstream in(hkl);
  std::string line;
  bool loop = false;
  double fo = 0, fc = 0, oc = 0, cc = 0;
  std::vector<std::pair<double, double>> pairs;
  while (std::getline(in, line)) {
    if (line.find("_refln_observed_status") != std::string::npos) loop = true;
    std::istringstream row(line);
    int h, k, l;
    double c2, o2, sigma;
    if (loop && (row >> h >> k >> l >> c2 >> o2 >> sigma)) {
      fo = o2 > 0 ? std::sqrt(o2) : 0;
      fc = std::sqrt(c2);
      oc += fo * fc;
      cc += fc * fc;
      pairs.push_back({fo, fc});
    }
  }
  ASSERT_EQ(pairs.size(), 867u);
  double diff = 0, sum = 0;
  for (const auto& [o, c] : pairs) {
    diff += std::fabs(o - c);
    sum += o;
  }
  EXPECT_NEAR(std::stod(fields["R1"]), diff / sum, 0.005);
  EXPECT_EQ(fields["k"], "1");
  // A k fitted to the columns would be 0.98 and give a worse R1.
  EXPECT_LT(std::fabs(oc / cc - 1), 0.03);

  const CliResult json = RunCli({"info", cif, "--reflections", hkl, "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"k\":1,"), std::string::npos) << json.out;

  // The difference map of the same pair is flat beside the Fobs map.
  const CliResult diffMap = RunCli({"map", cif, "--reflections", hkl, "--coef", "diff"});
  const CliResult obsMap = RunCli({"map", cif, "--reflections", hkl, "--coef", "fobs"});
  ASSERT_EQ(diffMap.status, 0) << diffMap.err;
  ASSERT_EQ(obsMap.status, 0) << obsMap.err;
  EXPECT_EQ(std::stod(OutputFields(diffMap.out)["R1"]), std::stod(fields["R1"]));
  EXPECT_LT(std::stod(OutputFields(diffMap.out)["max"]), 0.2 * std::stod(OutputFields(obsMap.out)["max"]));
}

TEST(FromAtomsCommandTest, PsdWithSpheresPrintsTheLargestCavity) {
  const std::string cif = Data + "/porous/BPH_P1.cif";
  const std::string out = ::testing::TempDir() + "zelka_psd_spheres.txt";
  const CliResult r =
      RunCli({"psd", cif, "--spheres", "--points", "3000", "--seed", "5", "--out", out});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto fields = OutputFields(r.out);
  ASSERT_TRUE(fields.count("largest cavity diameter")) << r.out;
  // Published for the same spheres on a 0.2 A grid: 8.39 A.
  EXPECT_NEAR(std::stod(fields.at("largest cavity diameter")), 8.39, 0.01);
  // The table records the spheres and the cavity beside the density run's figures.
  const std::string table = FileBytes(out);
  EXPECT_NE(table.find("\n# settings: hard spheres, radii uff, probe 0.000 A, grid 0.200 A, "
                       "points 3000\n"),
            std::string::npos)
      << table;
  const std::size_t cavity = table.find("\n# largest cavity diameter: ");
  ASSERT_NE(cavity, std::string::npos) << table;
  EXPECT_NEAR(std::stod(table.substr(cavity + 28)), std::stod(fields.at("largest cavity diameter")),
              0.0005);

  const CliResult probed = RunCli({"psd", cif, "--spheres", "--probe", "1", "--points", "500",
                                   "--seed", "5", "--out", out});
  ASSERT_EQ(probed.status, 0) << probed.err;
  EXPECT_LT(std::stod(OutputFields(probed.out)["largest cavity diameter"]), 8.39 - 1.5);

  const CliResult bondi = RunCli({"psd", cif, "--spheres", "--radii", "bondi", "--out", out});
  EXPECT_EQ(bondi.status, 1);
  EXPECT_NE(bondi.err.find("Be"), std::string::npos) << bondi.err;
  const CliResult level = RunCli({"psd", cif, "--spheres", "--level", "1", "--out", out});
  EXPECT_EQ(level.status, 2);
  const CliResult table2 = RunCli({"psd", cif, "--spheres", "--radii", "vdw", "--out", out});
  EXPECT_EQ(table2.status, 2);
  EXPECT_NE(table2.err.find("uff or bondi"), std::string::npos) << table2.err;
}

}  // namespace

}  // namespace zelka

// zelka-cli map: loading, options, output lines and errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "calc/map_request.h"
#include "calc/minimum_function.h"
#include "cli_run.h"
#include "core/structure_loading.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelka {

namespace {

const std::string Data = ZELKA_TEST_DATA;
const std::string Structure = Data + "/cod2004924_P21c/structure.cif";
const std::string Reflections = Data + "/cod2004924_P21c/calculated.fcf";

TEST(MapCommandTest, PrintsGridTermsAndExtremes) {
  const CliResult r = RunCli({"map", Structure, "--reflections", Reflections});
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = OutputFields(r.out);
  // 7.852 x 13.714 x 13.265 A at no more than 0.15 A: 53, 92 and 89 points at
  // least, rounded up to counts of factors 2, 3 and 5 that P 21/c maps onto
  // itself (b and c even); P 21/c gives two terms for most reflections.
  EXPECT_EQ(lines["grid"], "54 96 90");
  EXPECT_EQ(lines["terms"], "6069");
  const double min = std::stod(lines["min"]), max = std::stod(lines["max"]);
  EXPECT_LT(min, 0);
  EXPECT_GT(max, 20 * -min);  // the copper peak stands far above the noise
  EXPECT_EQ(r.out.rfind("grid: ", 0), 0u);

  const CliResult patterson = RunCli({"map", Structure, "--reflections", Reflections, "--patterson",
                                      "--grid", "0.3", "--coef", "fcalc"});
  ASSERT_EQ(patterson.status, 0) << patterson.err;
  lines = OutputFields(patterson.out);
  EXPECT_EQ(lines["grid"], "27 48 48");  // 27, 46 and 45 at least; 46 has 23
  EXPECT_GT(std::stod(lines["max"]), 100 * max);  // squared amplitudes
}

TEST(MapCommandTest, PrintsTheFiguresOfTheMapItMade) {
  // The same maps made in the library; min, max and rms (deviation from the
  // mean) summed here in double precision.
  MapModel model;
  AtomList atoms;
  ASSERT_TRUE(LoadStructure({Structure, 0, Reflections}, model, atoms).ok());
  model.grid.step = 0.3f;
  const Status made = RequestMap(model, {MapCoefficient::Fcalc, MapKind::Patterson});
  ASSERT_TRUE(made.ok()) << made.reason();
  const GridMap patterson = model.grid;
  CalcMinimumFunction(model.grid, model.crystal.symOps, MinimumFunction::Symmetry, {0, 0, 0});
  for (const bool minimum : {false, true}) {
    SCOPED_TRACE(minimum);
    const GridMap& grid = minimum ? model.grid : patterson;
    double sum = 0, low = 1e30, high = -1e30;
    for (float v : grid.values) sum += v, low = std::min<double>(low, v), high = std::max<double>(high, v);
    const double mean = sum / grid.values.size();
    double squares = 0;
    for (float v : grid.values) squares += (v - mean) * (v - mean);
    const double rms = std::sqrt(squares / grid.values.size());
    std::vector<std::string> args = {"map", Structure, "--reflections", Reflections, "--grid",
                                     "0.3", "--coef", "fcalc", "--patterson"};
    if (minimum) args.push_back("--smf");
    const CliResult r = RunCli(args);
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = OutputFields(r.out);
    ASSERT_EQ(lines.count("rms"), 1u) << r.out;
    EXPECT_NEAR(std::stod(lines["rms"]), rms, 1e-4 * rms);
    EXPECT_NEAR(std::stod(lines["min"]), low, 1e-4 * std::fabs(low));
    EXPECT_NEAR(std::stod(lines["max"]), high, 1e-4 * std::fabs(high));
  }
}

TEST(MapCommandTest, DifferenceMapFollowsK) {
  auto maxFor = [](const std::string& k) {
    const CliResult r = RunCli({"map", Structure, "--reflections", Reflections, "--coef", "diff",
                                "--k", k, "--grid", "0.3"});
    EXPECT_EQ(r.status, 0) << r.err;
    return std::stod(OutputFields(r.out)["max"]);
  };
  EXPECT_GT(maxFor("2"), 5 * maxFor("1"));
}

// The k that info prints is the k of the default difference map: given back
// with --k it makes the same map, while its inverse (what --k once meant)
// makes a visibly different one.
TEST(MapCommandTest, ThePrintedKReproducesTheDefaultDifferenceMap) {
  const std::vector<std::vector<std::string>> inputs = {
      {Data + "/cu3182_P212121/cu3182sup1.cif", "--reflections",
       Data + "/cu3182_P212121/cu3182Isup2.hkl"},
      {Data + "/NTD51a_P21c/NTD51a.res"},
  };
  for (const auto& input : inputs) {
    SCOPED_TRACE(input[0]);
    std::vector<std::string> info = {"info"};
    info.insert(info.end(), input.begin(), input.end());
    const CliResult printed = RunCli(info);
    ASSERT_EQ(printed.status, 0) << printed.err;
    const std::string k = OutputFields(printed.out)["k"];
    ASSERT_FALSE(k.empty()) << printed.out;
    auto extremes = [&input](const std::string& kGiven) {
      std::vector<std::string> args = {"map"};
      args.insert(args.end(), input.begin(), input.end());
      for (const char* a : {"--coef", "diff", "--grid", "0.3"}) args.push_back(a);
      if (!kGiven.empty()) args.insert(args.end(), {"--k", kGiven});
      const CliResult r = RunCli(args);
      EXPECT_EQ(r.status, 0) << r.err;
      auto lines = OutputFields(r.out);
      return std::pair{std::stod(lines["min"]), std::stod(lines["max"])};
    };
    // k may be 1 (a refinement's listing keeps its scale); another k moves the map.
    const auto byDefault = extremes(""), byPrinted = extremes(k),
               byOther = extremes(std::to_string(1.1 * std::stod(k)));
    EXPECT_NEAR(byPrinted.first, byDefault.first, 0.005);
    EXPECT_NEAR(byPrinted.second, byDefault.second, 0.005);
    EXPECT_GT(std::fabs(byOther.second - byDefault.second) +
                  std::fabs(byOther.first - byDefault.first),
              0.05);
  }
}

TEST(MapCommandTest, WritesAGrdFile) {
  const std::string out = ::testing::TempDir() + "zelka_map_test.grd";
  std::remove(out.c_str());
  const CliResult r =
      RunCli({"map", Structure, "--reflections", Reflections, "--grid", "0.5", "--grd", out});
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(out, std::ios::binary);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.rfind("Grid MAP", 0), 0u) << first;
  std::remove(out.c_str());

  const CliResult bad = RunCli({"map", Structure, "--reflections", Reflections, "--grid", "0.5",
                                "--grd", ::testing::TempDir() + "no_such_dir/x.grd"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("zelka-cli map: " + ::testing::TempDir() + "no_such_dir/x.grd: ", 0), 0u)
      << bad.err;
}

TEST(MapCommandTest, FcalcIsTheDefaultWithoutFobs) {
  const std::string path = ::testing::TempDir() + "zelka_map_fcalc_only.cif";
  {
    std::ofstream cif(path, std::ios::binary);
    cif << "data_fcalc_only\n"
           "_cell_length_a 10.0\n_cell_length_b 10.0\n_cell_length_c 10.0\n"
           "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
           "_symmetry_space_group_name_H-M 'P 1'\n"
           "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_calc\n_refln_phase_"
           "calc\n"
           "1 0 0 10.0 0.0\n0 1 0 10.0 0.0\n0 0 1 10.0 0.0\n"
           "# padding so that the file is long enough to be taken as a CIF "
           "......................\n";
  }
  CliResult r = RunCli({"map", path});
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = OutputFields(r.out);
  EXPECT_EQ(lines["grid"], "72 72 72");  // 67 at least; 72 = 2^3 3^2
  EXPECT_EQ(lines["terms"], "3");
  // Three cosines, each doubled for its absent Friedel mate, over 1000 A^3.
  EXPECT_NEAR(std::stod(lines["max"]), 0.06, 1e-6);

  r = RunCli({"map", path, "--coef", "fobs"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no Fobs"), std::string::npos) << r.err;
  std::remove(path.c_str());
}

TEST(MapCommandTest, ErrorsHaveClearMessagesAndStatusOne) {
  struct Case {
    std::vector<std::string> args;
    const char* words;
    int status = 1;  // 2: the arguments themselves are refused
  };
  const Case cases[] = {
      {{"map", Structure}, "no usable reflections"},
      {{"map", Data + "/missing.cif"}, "missing.cif: "},
      {{"map", Structure, "--block", "3"}, "no block 3"},
      {{"map", Structure, "--reflections", Structure}, "has no reflections"},
      {{"map", Structure, "--reflections", Reflections, "--grid", "4"}, "refused"},
      {{"map", Structure, "--reflections", Reflections, "--grid", "0.01"}, "refused"},
      // 2348^3 points of the 25.8 A framework: beyond the memory of any machine here.
      {{"map", Data + "/porous/IRMOF-1.cif", "--reflections", Data + "/porous/IRMOF-1.calculated.fcf",
        "--grid", "0.011"},
       "points needs"},
      {{"map", Structure, "--reflections", Reflections, "--grid", "fine"},
       "zelka-cli map: --grid must be a number, not 'fine'", 2},
      {{"map", Structure, "--reflections", Reflections, "--coef", "f2"},
       "--coef must be fobs, fcalc or diff, not 'f2'", 2},
      {{"map", Structure, "--reflections", Reflections, "--k"}, "--k needs a value", 2},
      {{"map", Structure, "--reflections", Reflections, "--k", "0"}, "--k must be a scale above 0", 2},
      {{"map", Structure, "--bogus"}, "zelka-cli map: unknown option --bogus", 2},
      {{"map", Structure, "--grid=0.x"}, "--grid must be a number, not '0.x'", 2},
      {{"map", Structure, "--patterson=1"}, "--patterson takes no value", 2},
      {{"map", Structure, "other.cif"}, "unexpected argument 'other.cif'", 2},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.words;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << c.words << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.words;
  }
  EXPECT_EQ(RunCli({"map"}).status, 2);
  EXPECT_EQ(RunCli({"map", "--help"}).status, 0);
}

}  // namespace

}  // namespace zelka

// The figures a refinement publishes, reproduced from the data and
// instructions that real CIFs (or a refinement's own files) carry: R1 over
// all reflections and over I > 2 sigma(I), and the largest peak and deepest
// hole of the residual density, against the values the file itself states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "cli_run.h"

namespace zelka {

namespace {

const std::string Data = ZELKA_TEST_DATA;

// The number after a CIF tag at the start of a line ("0.082(11)" reads 0.082).
double StatedValue(const std::string& path, const std::string& tag) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(tag + " ", 0) != 0) continue;
    std::istringstream rest(line.substr(tag.size()));
    double v = NAN;
    rest >> v;
    return v;
  }
  ADD_FAILURE() << path << " states no " << tag;
  return NAN;
}

struct Published {
  const char* name;
  const char* file;       // below tests/data
  const char* reflections;  // --reflections, or empty
  const char* statedIn;   // the CIF stating the published figures
  double tolerance;       // on R1 and R1 gt
  bool residualDensity = true;  // the map's extremes are compared too
  double wr2Tolerance = 0.003;
};

class PublishedFigures : public ::testing::TestWithParam<Published> {};

TEST_P(PublishedFigures, AgreeWithTheRefinement) {
  const Published& c = GetParam();
  const std::string file = Data + "/" + c.file;
  const std::string stated = Data + "/" + c.statedIn;
  std::vector<std::string> args = {"info", file};
  if (*c.reflections) args.insert(args.end(), {"--reflections", Data + "/" + c.reflections});
  const CliResult info = RunCli(args);
  ASSERT_EQ(info.status, 0) << info.err;
  auto fields = OutputFields(info.out);
  ASSERT_TRUE(fields.count("R1") && fields.count("R1 gt") && fields.count("wR2")) << info.out;
  const double r1 = std::stod(fields["R1"]), r1Gt = std::stod(fields["R1 gt"]);
  const double publishedAll = StatedValue(stated, "_refine_ls_R_factor_all");
  const double publishedGt = StatedValue(stated, "_refine_ls_R_factor_gt");
  std::printf("%s: R1 %.4f (published %.4f), R1 gt %.4f (published %.4f)\n", c.name, r1,
              publishedAll, r1Gt, publishedGt);
  // The same reflections: absences, omitted ones and (for a twin) indices
  // absent only in the main component handled as the refinement did.
  EXPECT_EQ(std::stoi(fields["R1"].substr(fields["R1"].find('(') + 1)),
            static_cast<int>(StatedValue(stated, "_refine_ls_number_reflns")));
  EXPECT_NEAR(r1, publishedAll, c.tolerance);
  EXPECT_NEAR(r1Gt, publishedGt, c.tolerance);
  // wR2 with the instructions' weights, which act on the absolute scale.
  EXPECT_NEAR(std::stod(fields["wR2"]), StatedValue(stated, "_refine_ls_wR_factor_ref"),
              std::max(c.wr2Tolerance, c.tolerance));

  if (!c.residualDensity) return;
  // The residual density's extremes: within 0.15 e/A^3 or 30 %.
  args[0] = "map";
  args.insert(args.end(), {"--coef", "diff", "--grid", "0.1"});
  const CliResult map = RunCli(args);
  ASSERT_EQ(map.status, 0) << map.err;
  auto m = OutputFields(map.out);
  const double high = std::stod(m["max"]), low = std::stod(m["min"]);
  const double peak = StatedValue(stated, "_refine_diff_density_max");
  const double hole = StatedValue(stated, "_refine_diff_density_min");
  std::printf("%s: residual density %.3f / %.3f (published %.3f / %.3f)\n", c.name, high, low,
              peak, hole);
  EXPECT_NEAR(high, peak, std::max(0.15, 0.3 * std::fabs(peak)));
  EXPECT_NEAR(low, hole, std::max(0.15, 0.3 * std::fabs(hole)));
}

INSTANTIATE_TEST_SUITE_P(
    RealRefinements, PublishedFigures,
    ::testing::Values(
        Published{"CsSnCl3_EXTI", "embedded/CsSnCl3_Pm-3m.cif", "", "embedded/CsSnCl3_Pm-3m.cif", 0.002},
        Published{"FeN4", "embedded/FeN4_P-1.cif", "", "embedded/FeN4_P-1.cif", 0.002},
        Published{"CpNa_special_positions", "embedded/CpNa_Pnma.cif", "", "embedded/CpNa_Pnma.cif", 0.002},
        Published{"sucrose_acentric", "embedded/Zucker2_P21.cif", "", "embedded/Zucker2_P21.cif", 0.002},
        Published{"L_alanine", "published/L-Alanin_P212121.cif", "", "published/L-Alanin_P212121.cif", 0.002},
        Published{"Cu_K_alpha", "embedded/SH2185_P212121_CuKa.cif", "",
                  "embedded/SH2185_P212121_CuKa.cif", 0.002},
        // Weak data: a third of the reflections below 2 sigma, whose noise the
        // residual map weights down as the refinement's Fourier does. The
        // merged sigmas differ slightly from the refinement's (R(sigma)
        // 0.0572 against its 0.0585), which moves wR2 by 0.004.
        Published{"weak_data_Ga", "embedded/GaAl_P21c.cif", "", "embedded/GaAl_P21c.cif", 0.002,
                  true, 0.005},
        Published{"weak_data_P_1", "embedded/C22H23N_P-1.cif", "", "embedded/C22H23N_P-1.cif",
                  0.002},
        // A three-component twin (TWIN ... 3, two BASF) with its instructions
        // beside the block's own loop of measured F^2.
        Published{"three_component_twin", "twin3_P2c/atomstwoline.cif", "",
                  "twin3_P2c/atomstwoline.cif", 0.006, false},
        Published{"NTD51a_res_hkl", "NTD51a_P21c/NTD51a.res", "NTD51a_P21c/NTD51a.hkl",
                  "NTD51a_P21c/NTD51a.cif", 0.002}),
    [](const ::testing::TestParamInfo<Published>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace zelka

namespace zelka {

namespace {
const std::string PeaksData = ZELKA_TEST_DATA;
}  // namespace

// peaks phases observed data from the atoms as map does: the largest
// residual peak and hole of a refinement's own files.
TEST(PeaksOfObservedData, ResidualPeaksOfARefinementsFiles) {
  const std::string res = PeaksData + "/NTD51a_P21c/NTD51a.res";
  const CliResult r = RunCli({"peaks", res, "--reflections", PeaksData + "/NTD51a_P21c/NTD51a.hkl",
                              "--coef", "diff", "--grid", "0.1", "--count", "1", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto peak = r.out.find("\"height\":"), hole = r.out.find("\"height\":", r.out.find("holes"));
  ASSERT_NE(peak, std::string::npos) << r.out;
  ASSERT_NE(hole, std::string::npos) << r.out;
  // Published: highest peak 0.36, deepest hole -0.27 e/A^3.
  EXPECT_NEAR(std::stod(r.out.substr(peak + 9)), 0.36, 0.15);
  EXPECT_NEAR(std::stod(r.out.substr(hole + 9)), -0.27, 0.15);
}

}  // namespace zelka

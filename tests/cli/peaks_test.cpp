// zelka-cli peaks and the plane options of zelka-cli section on real files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/model_crystal.h"
#include "cli_run.h"
#include "files/cif_loading.h"

namespace zelka {
namespace {

const std::string Data = ZELKA_TEST_DATA;
const std::string DiffCif = Data + "/diffpeak_C2c/C2c_without_O2.cif";
const std::string DiffFcf = Data + "/diffpeak_C2c/C2c_without_O2.fcf";
const std::string Ring = Data + "/ntd106c_P-1/P-1.cif";

struct JsonPeak {
  double x, y, z, height, sigma;
};

// The entries of one list ("peaks" or "holes") of the JSON output.
std::vector<JsonPeak> ReadList(const std::string& json, const std::string& name) {
  std::vector<JsonPeak> list;
  std::size_t at = json.find("\"" + name + "\":[");
  if (at == std::string::npos) return list;
  const std::size_t end = json.find(']', json.find("}]", at) == std::string::npos ? at : json.find("}]", at));
  while ((at = json.find("{\"x\":", at)) != std::string::npos && at < end) {
    JsonPeak p{};
    if (std::sscanf(json.c_str() + at, "{\"x\":%lf,\"y\":%lf,\"z\":%lf,\"height\":%lf,\"sigma\":%lf", &p.x,
                    &p.y, &p.z, &p.height, &p.sigma) == 5)
      list.push_back(p);
    ++at;
  }
  return list;
}

TEST(CliPeaks, DifferenceMapListsTheMissingAtomFirst) {
  const CliResult r = RunCli({"peaks", DiffCif, "--reflections", DiffFcf, "--coef", "diff", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<JsonPeak> peaks = ReadList(r.out, "peaks");
  const std::vector<JsonPeak> holes = ReadList(r.out, "holes");
  ASSERT_EQ(peaks.size(), 20u) << r.out.substr(0, 300);
  ASSERT_EQ(holes.size(), 20u);
  // O2 of the whole structure, compared with every symmetry copy of the peak.
  MapModel model;
  AtomList atoms;
  auto reader = ReadCifFile(DiffCif);
  ASSERT_TRUE(reader);
  reader->ReadBlock();
  LoadChosenData(*reader, model, atoms, {true, true, true, false});
  const Lattice lattice = LatticeOf(model);
  const auto copy = NearestCopy(lattice, SymOpsOf(model), {peaks[0].x, peaks[0].y, peaks[0].z},
                                       {0.36094, 0.25019, 0.31776});
  EXPECT_LT(copy.distance, 0.1);
  EXPECT_GT(peaks[0].sigma, 10);
  EXPECT_NE(r.out.find("\"nearest\":{\"label\":\"Si\",\"distance\":1.5"), std::string::npos);
  for (std::size_t i = 1; i < peaks.size(); ++i) EXPECT_LE(peaks[i].height, peaks[i - 1].height);
  for (std::size_t i = 1; i < holes.size(); ++i) EXPECT_GE(holes[i].height, holes[i - 1].height);
  EXPECT_EQ(r.out.back(), '\n');
}

TEST(CliPeaks, TableCountAndTheReflectionFileBesideTheStructure) {
  // P-1.fcf lies beside P-1.cif: it is found without --reflections.
  const CliResult r = RunCli({"peaks", Ring, "--coef", "fcalc", "--count", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("peaks: 3\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("holes: 3\n"), std::string::npos);
  EXPECT_NE(r.out.find("\nQ1 "), std::string::npos);
  EXPECT_NE(r.out.find("  O1 "), std::string::npos);
  EXPECT_EQ(r.out.find("\nQ4 "), std::string::npos);

  const struct {
    std::vector<std::string> args;
    std::string message;
    int status = 1;  // 2: the arguments themselves are refused
  } refusals[] = {
      {{"peaks", Data + "/cod2004924_P21c/structure.cif"}, "no usable reflections"},
      {{"peaks", Ring, "--count", "0"}, "--count must be a whole number", 2},
      {{"peaks", Ring, "--count", "2.5"}, "--count must be a whole number", 2},
      {{"peaks", Ring, "--bogus"}, "zelka-cli peaks: unknown option --bogus", 2},
      {{"map", Data + "/cod2004924_P21c/structure.cif", "--reflections", "auto"}, "no .fcf file"},
  };
  for (const auto& c : refusals) {
    const CliResult bad = RunCli(c.args);
    EXPECT_EQ(bad.status, c.status) << c.message;
    EXPECT_NE(bad.err.find(c.message), std::string::npos) << bad.err;
  }
}

TEST(CliPeaks, ReflectionsOfAnotherCrystalAreLoadedWithAWarning) {
  const CliResult r = RunCli({"map", Data + "/sucrose_P21/sucrose.cif", "--reflections",
                              Data + "/ntd106c_P-1/P-1.fcf"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("warning: The cell of "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("(7.9492 8.9757 11.3745"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("(7.7727 8.7216 10.8637"), std::string::npos) << r.err;
  const CliResult same = RunCli({"map", Ring, "--reflections", "auto"});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.err.find("warning"), std::string::npos) << same.err;
}

// "[ X : x ]  [ Y : y ]  [ Z : z ]" of the read-out line.
Vec3d Readout(const std::string& out) {
  Vec3d v{-1, -1, -1};
  const std::size_t at = out.find("[ X : ");
  if (at != std::string::npos)
    std::sscanf(out.c_str() + at, "[ X : %lf ]  [ Y : %lf ]  [ Z : %lf ]", &v[0], &v[1], &v[2]);
  return v;
}

TEST(CliSectionPlane, PlaneThroughAtomsIndicesAndCentre) {
  const std::string png = ::testing::TempDir() + "zelka_plane.png";
  CliResult r = RunCli({"section", Ring, "--reflections", "auto", "--plane-atoms", "C9,C11,C13",
                        "--zoom", "3", "--png", png});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* label : {"C9", "C11", "C13"})
    EXPECT_NE(r.out.find(std::string("plane: ") + label + " 0.000 A\n"), std::string::npos) << r.out;
  // The read-out sits at the centre of the three ring atoms.
  const Vec3d centre = Readout(r.out);
  const Vec3d expected{(0.71487 + 0.79724 + 0.76882) / 3, (0.24928 + 0.08507 + 0.35124) / 3,
                       (0.14600 - 0.04215 - 0.02666) / 3};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(centre[i], expected[i], 0.003) << r.out;

  // Labels in any case; a copy under -x+2,-y+1,-z is not needed: the
  // nearest copies are chosen.
  r = RunCli({"section", Ring, "--plane-atoms", "c9,C12,c14", "--png", png});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("plane: c9 0.000 A\nplane: C12 0.000 A\nplane: c14 0.000 A\n"), std::string::npos)
      << r.out;

  r = RunCli({"section", Ring, "--plane-hkl", "1,1,0", "--through", "0.5,0.5,0.5", "--png", png});
  ASSERT_EQ(r.status, 0) << r.err;
  const Vec3d through = Readout(r.out);
  // The read-out point lies in the lattice plane x + y = 1.
  EXPECT_NEAR(through[0] + through[1], 1.0, 0.005) << r.out;

  r = RunCli({"section", Ring, "--rotate", "x:40", "--centre", "O1", "--png", png});
  ASSERT_EQ(r.status, 0) << r.err;
  const Vec3d o1 = Readout(r.out);
  EXPECT_NEAR(o1[0], 0.32157, 0.005) << r.out;
  EXPECT_NEAR(o1[1], 0.42645, 0.005);
  EXPECT_NEAR(o1[2], 0.40201, 0.005);
  std::remove(png.c_str());

  const struct {
    std::vector<std::string> args;
    std::string message;
    int status = 1;  // 2: the arguments themselves are refused
  } refusals[] = {
      {{"--plane-atoms", "C9,C11"}, "needs three labels", 2},
      {{"--plane-atoms", "C9,C11,Xx9"}, "no atom labelled 'Xx9'"},
      {{"--plane-atoms", "C9,C9,C11"}, "coincide"},
      {{"--plane-hkl", "0,0,0"}, "0 0 0 give no plane"},
      {{"--plane-hkl", "1,1"}, "--plane-hkl needs H,K,L", 2},
      {{"--through", "C9"}, "goes with Miller indices"},
      {{"--plane-hkl", "1,0,0", "--through", "C99"}, "neither X,Y,Z nor an atom label"},
      {{"--centre", "Q1"}, "no atom labelled 'Q1'"},
  };
  for (const auto& c : refusals) {
    std::vector<std::string> args{"section", Ring, "--png", png};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult bad = RunCli(args);
    EXPECT_EQ(bad.status, c.status) << c.message;
    EXPECT_NE(bad.err.find(c.message), std::string::npos) << bad.err;
  }
}

}  // namespace
}  // namespace zelka

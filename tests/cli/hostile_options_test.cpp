// Hostile option values for the newer commands: peak counts, planes, maps
// from the atoms, hard spheres, contours and output files. Each refusal ends
// with status 1 and its reason on stderr, and leaves the output file alone:
// not made when it was absent, byte for byte the same when it was there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace zelka {
namespace {

namespace fs = std::filesystem;

const std::string Data = ZELKA_TEST_DATA;
const std::string Ring = Data + "/ntd106c_P-1/P-1.cif";  // P-1.fcf beside it
const std::string Framework = Data + "/porous/BPH_P1.cif";  // a = b = 12.58, c = 12.45 A
const std::string Other = Data + "/sucrose_P21/sucrose.cif";
// C1, C2 and C3 on a line; Pr1 without a hard-sphere radius.
const std::string Line = Data + "/awkward/line_and_Pr_P1.cif";

std::string Temp(const std::string& name) { return TempFilePath("zelka_options", name); }

/// One refused run: `args` with "@OUT" standing for the output file.
struct Refusal {
  std::vector<std::string> args;
  std::string says;
};

std::vector<std::string> WithOutput(const std::vector<std::string>& args, const std::string& out) {
  std::vector<std::string> with;
  for (const std::string& a : args) with.push_back(a == "@OUT" ? out : a);
  return with;
}

/// Each case twice: without the output file (it must not appear) and with
/// one holding other bytes (they must stay).
void ExpectRefusedLeavingTheOutput(const std::vector<Refusal>& cases, const std::string& suffix) {
  const std::string out = Temp("out" + suffix);
  const std::string old = "an older file that a refused run must leave as it is\n";
  for (const Refusal& c : cases) {
    for (bool existing : {false, true}) {
      std::string joined;
      for (const std::string& a : c.args) joined += a + " ";
      SCOPED_TRACE(joined + (existing ? "(over an existing file)" : "(no file yet)"));
      fs::remove(out);
      if (existing) std::ofstream(out, std::ios::binary) << old;
      const CliResult r = RunCli(WithOutput(c.args, out));
      // 1: the run failed; 2: the arguments themselves were refused.
      EXPECT_TRUE(r.status == 1 || r.status == 2) << r.status << " " << r.err;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
      if (existing) {
        EXPECT_EQ(FileBytes(out), old);
      } else {
        EXPECT_FALSE(fs::exists(out));
      }
    }
  }
  fs::remove(out);
}

TEST(HostileOptions, PeakCounts) {
  const std::string says = "--count must be a whole number from 1 to 10000";  // or "needs a value"
  for (const char* count : {"0", "-3", "1e12", "abc", "2.5", "nan", ""}) {
    const CliResult r = RunCli({"peaks", Ring, "--count", count});
    EXPECT_EQ(r.status, 2) << count;
    EXPECT_NE(r.err.find(says), std::string::npos) << count << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

TEST(HostilePlanes, RefusedWithTheReasonAndNoPicture) {
  const auto section = [](const std::string& file, std::vector<std::string> plane) {
    std::vector<std::string> args{"section", file, "--png", "@OUT"};
    args.insert(args.end(), plane.begin(), plane.end());
    return args;
  };
  ExpectRefusedLeavingTheOutput(
      {
          {section(Ring, {"--plane-atoms", "C9,C11,Zz1"}), "no atom labelled 'Zz1'"},
          {section(Ring, {"--plane-atoms", "C9,C9,C9"}), "coincide"},
          {section(Ring, {"--plane-atoms", "C9,C11"}), "needs three labels"},
          {section(Ring, {"--plane-atoms", "C9,C11,C13,C14"}), "needs three labels"},
          {section(Line, {"--plane-atoms", "C1,C2,C3"}), "lie on a line"},
          {section(Ring, {"--plane-hkl", "0,0,0"}), "0 0 0 give no plane"},
          {section(Ring, {"--plane-hkl", "1e300,0,0"}), "the indices 1e+300 0 0 lie beyond 1000"},
          {section(Ring, {"--plane-hkl", "0,-2000,1"}), "lie beyond 1000"},
          {section(Ring, {"--plane-hkl", "h,k,l"}), "--plane-hkl needs H,K,L, not 'h,k,l'"},
          {section(Ring, {"--plane-hkl", "1,0,nan"}), "--plane-hkl needs H,K,L"},
          {section(Ring, {"--plane-hkl", "1,0,1e999"}), "--plane-hkl needs H,K,L"},
          {section(Ring, {"--plane-hkl", "1,0,0", "--through", "Zz1"}),
           "neither X,Y,Z nor an atom label"},
          {section(Ring, {"--centre", "Zz1"}), "no atom labelled 'Zz1'"},
      },
      ".png");
  // Tiny indices are a direction like any other: the plane (1 0 0).
  const std::string png = Temp("tiny.png");
  const CliResult tiny = RunCli({"section", Ring, "--plane-hkl", "1e-300,0,0", "--png", png});
  EXPECT_EQ(tiny.status, 0) << tiny.err;
  EXPECT_TRUE(fs::exists(png));
  fs::remove(png);
}

TEST(HostileMapsFromAtoms, ResolutionsRefusedBeforeAnyWork) {
  ExpectRefusedLeavingTheOutput(
      {
          {{"map", Ring, "--from-atoms", "--resolution", "0", "--ccp4", "@OUT"},
           "--resolution needs a positive number of Angstrom, not '0'"},
          {{"map", Ring, "--from-atoms", "--resolution", "nan", "--ccp4", "@OUT"},
           "'nan'"},
          {{"map", Ring, "--from-atoms", "--resolution", "-0.8", "--ccp4", "@OUT"},
           "not '-0.8'"},
          // Far too many reflections: refused with the figure, not attempted.
          {{"map", Ring, "--from-atoms", "--resolution", "0.01", "--ccp4", "@OUT"},
           "a resolution of 0.010000 A gives about 1571498758 reflections"},
          {{"section", Ring, "--from-atoms", "--resolution", "1e-300", "--png", "@OUT"},
           "reflections; choose a lower resolution"},
          {{"psd", Ring, "--from-atoms", "--resolution", "0.001", "--level", "1", "--out", "@OUT"},
           "choose a lower resolution"},
      },
      ".map");
}

TEST(HostileHardSpheres, ProbeRadiiAndRadiusTables) {
  const auto psd = [](const std::string& file, std::vector<std::string> more) {
    std::vector<std::string> args{"psd", file, "--spheres", "--points", "100", "--out", "@OUT"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  ExpectRefusedLeavingTheOutput(
      {
          {psd(Framework, {"--probe", "-1"}), "--probe needs a radius of 0 or more"},
          {psd(Framework, {"--probe", "nan"}), "--probe must be a number, not 'nan'"},
          // Larger than the cell: refused at once, not sphere by sphere.
          {psd(Framework, {"--probe", "60"}),
           "is larger than the cell (longest edge 12.580000 A)"},
          {psd(Framework, {"--probe", "1e6"}), "must lie in 0 ... 100 A"},
          {psd(Framework, {"--radii", "vdw"}), "--radii must be uff or bondi, not 'vdw'"},
          {psd(Framework, {"--radii", "bondi"}), "the bondi table has no radius for Be"},
          {psd(Line, {}), "atom Pr1: the uff table has no radius for Pr"},
          {psd(Line, {"--radii", "bondi"}), "no radius for Pr"},
      },
      ".psd");
}

TEST(HostileContours, ZeroAndNegativeSteps) {
  std::vector<Refusal> cases;
  for (const char* spec : {"sigma:0", "sigma:-1", "sigma:1,0", "sigma:1,-1", "abs:0", "abs:-2",
                           "abs:1,0", "abs:1,-0.5"}) {
    cases.push_back({{"section", Ring, "--reflections", "auto", "--contours", spec, "--png", "@OUT"},
                     "the step must be above 0"});
  }
  cases.push_back({{"section", Ring, "--reflections", "auto", "--contours", "abs:1,x", "--svg",
                    "@OUT"},
                   "--contours"});
  ExpectRefusedLeavingTheOutput(cases, ".png");
}

TEST(HostileOutputs, ProcFoldersAndMissingFolders) {
  const std::string folder = Temp("folder");
  fs::create_directories(folder);
  const std::string missing = Temp("missing") + "/x";
  std::vector<Refusal> cases;
  for (const std::string& bad : {std::string("/proc/zelka.out"), folder, missing}) {
    cases.push_back({{"map", Ring, "--reflections", "auto", "--ccp4", bad}, bad});
    cases.push_back({{"section", Ring, "--reflections", "auto", "--png", bad}, bad});
    cases.push_back({{"section", Ring, "--reflections", "auto", "--svg", bad}, bad});
    cases.push_back({{"section", Ring, "--reflections", "auto", "--contours", "sigma:1", "--png",
                      bad},
                     bad});
    // With a second, writable file: neither is written.
    cases.push_back(
        {{"section", Ring, "--reflections", "auto", "--png", "@OUT", "--svg", bad}, bad});
    cases.push_back(
        {{"section", Ring, "--reflections", "auto", "--png", bad, "--svg", "@OUT"}, bad});
    cases.push_back({{"map", Ring, "--reflections", "auto", "--grd", "@OUT", "--ccp4", bad}, bad});
    cases.push_back({{"map", Ring, "--reflections", "auto", "--ccp4", "@OUT", "--grd", bad}, bad});
  }
  ExpectRefusedLeavingTheOutput(cases, ".out");
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_FALSE(fs::exists(Temp("missing")));
  EXPECT_FALSE(fs::exists("/proc/zelka.out"));
  fs::remove_all(folder);
}

TEST(HostileReflections, AnotherCrystalsFileWarnsAndStillDraws) {
  const std::string png = Temp("other.png");
  const CliResult r =
      RunCli({"section", Other, "--reflections", Data + "/ntd106c_P-1/P-1.fcf", "--png", png});
  ASSERT_EQ(r.status, 0) << r.err;
  // Both cells and both sets of operations are named.
  EXPECT_NE(r.err.find("P-1.fcf (7.9492 8.9757 11.3745"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("(7.7727 8.7216 10.8637"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("P-1.fcf (x,y,z; -x,-y,-z) differ from those of"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(FileBytes(png).substr(0, 4), "\x89PNG");
  fs::remove(png);
}

}  // namespace
}  // namespace zelka

// zelka-cli section: the picture file, the printed lines, and the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace zelka {

namespace {

const std::string Data = ZELKA_TEST_DATA;
const std::string Structure = Data + "/ntd106c_P-1/P-1.cif";
const std::string Reflections = Data + "/ntd106c_P-1/P-1.fcf";

std::string TempPng(const std::string& name) {
  return ::testing::TempDir() + "zelka_section_" + name + ".png";
}

// Width and height from the PNG header, or -1, -1 when the file is not a PNG.
std::pair<int, int> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), 24);
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {-1, -1};
  auto be = [&](int at) {
    return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
  };
  return {be(16), be(20)};
}

TEST(SectionCommandTest, WritesThePictureAndPrintsReadoutAndStatus) {
  const std::string png = TempPng("fcalc");
  std::remove(png.c_str());
  const CliResult r = RunCli({"section", Structure, "--reflections", Reflections, "--coef", "fcalc",
                              "--size", "320x240", "--move", "1", "--png", png});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(PngSize(png), std::make_pair(320, 240));
  // The read-out after one step up measures the step; the status line shows
  // the map's name, its extremes and its r.m.s.
  EXPECT_EQ(r.out.rfind("  [ X : 0.", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("]  [ Distance : 0.200 ]  [ Value : "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" [ Data : p-1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("]   [ Map : Fcalc, grid 0.15 A ]   [ Maximum : 15.118 ]   [ Minimum : "
                       "-1.243 ]   [ rms : "),
            std::string::npos)
      << r.out;
  std::remove(png.c_str());
}

TEST(SectionCommandTest, DrawsAtomsAndCellWithoutReflections) {
  const std::string png = TempPng("atoms");
  const CliResult r = RunCli({"section", Structure, "--rotate", "x:30", "--rotate", "z:-12.5",
                              "--cursor", "10,20", "--png", png});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(PngSize(png), std::make_pair(500, 500));
  EXPECT_NE(r.out.find("[ Value : 0.000 ]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[ Maximum : 0.000 ]   [ Minimum : 0.000 ]"), std::string::npos) << r.out;
  std::remove(png.c_str());
}

TEST(SectionCommandTest, RefusesWhatTheOptionsDialogRefuses) {
  const std::string png = TempPng("refused");
  std::remove(png.c_str());  // the folder is shared: a file left by another run is not this one's
  const std::vector<std::vector<std::string>> refused = {
      {"--pixel-block", "0"}, {"--pixel-block", "11"}, {"--levels", "0"}, {"--levels", "513"},
      {"--zoom", "0.001"}, {"--zoom", "abc"}, {"--size", "0x100"},   {"--size", "500"},
      {"--rotate", "w:5"}, {"--rotate", "x"}, {"--cursor", "500,3"}, {"--scale", ""},
      {"--move"},          {"--frobnicate"},
  };
  for (const auto& options : refused) {
    std::vector<std::string> args = {"section", Structure, "--png", png};
    args.insert(args.end(), options.begin(), options.end());
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 2) << options[0];
    EXPECT_NE(r.err.find("zelka-cli section: "), std::string::npos) << options[0] << ": " << r.err;
    EXPECT_NE(r.err.find(options[0]), std::string::npos) << options[0] << ": " << r.err;
  }
  EXPECT_EQ(PngSize(png), std::make_pair(-1, -1));  // nothing written
}

TEST(SectionCommandTest, TakesTheDialogsReplacementsForStepAndDepth) {
  const std::string png = TempPng("step");
  const CliResult r = RunCli({"section", Structure, "--step", "0", "--depth", "-1", "--pixel-block", "10",
                              "--levels", "512.9", "--move", "-1", "--png", png});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("[ Distance : 0.100 ]"), std::string::npos) << r.out;  // step 0.1
  std::remove(png.c_str());
}

TEST(SectionCommandTest, ReportsFilesItCannotReadOrWrite) {
  CliResult r = RunCli({"section", Structure, "--png", "/nonexistent/dir/x.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("zelka-cli section: /nonexistent/dir/x.png: cannot"), std::string::npos) << r.err;
  r = RunCli({"section", Data + "/no_such.cif", "--png", TempPng("none")});
  EXPECT_EQ(r.status, 1);
  r = RunCli({"section", Structure});  // no --png
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("zelka-cli section: --png or --svg is required"), std::string::npos) << r.err;
  r = RunCli({"section", Structure, "--block", "1", "--png", TempPng("none")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no block 1"), std::string::npos) << r.err;
}

}  // namespace

}  // namespace zelka

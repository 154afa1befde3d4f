// zelka-cli psd: the result file, the printed lines, the seed and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli_run.h"
#include "files/c_format.h"

namespace zelka {

namespace {

const std::string Data = ZELKA_TEST_DATA;
const std::string Structure = Data + "/porous/MFI_SI.cif";
const std::string Reflections = Data + "/porous/MFI_SI.calculated.fcf";

std::string TempPath(const std::string& name) { return TempFilePath("zelka_psd", name); }

CliResult Psd(const std::string& out, const std::string& level, const std::string& seed) {
  return RunCli({"psd", Structure, "--reflections", Reflections, "--coef", "fcalc", "--grid", "0.5",
                 "--level", level, "--points", "2000", "--seed", seed, "--out", out});
}

// The rows of a data table: three numbers each, or an empty list when a row
// is not exactly that.
std::vector<std::array<double, 3>> Rows(const std::string& text) {
  std::vector<std::array<double, 3>> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::array<double, 3> row{};
    int used = 0;
    if (std::sscanf(line.c_str(), "%lf\t%lf\t%lf%n", &row[0], &row[1], &row[2], &used) != 3 ||
        used != static_cast<int>(line.size()))
      return {};
    rows.push_back(row);
  }
  return rows;
}

TEST(PsdCommandTest, WritesTheTableAndPrintsSeedAndPorosity) {
  const std::string out = TempPath("a.txt"), again = TempPath("b.txt"), other = TempPath("c.txt");
  const CliResult r = Psd(out, "1", "42");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = FileBytes(out);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  ASSERT_EQ(text.rfind("# Zelka pore-size distribution\n# input: " + Structure + " (block 0), "
                       "reflections " + Reflections + "\n# settings: density level 1 e/A^3, "
                       "coefficients fcalc, grid 0.500 A, points 2000\n# seed: 42\n# porosity: ",
                       0),
            0u)
      << text;
  double porosity = 0;
  ASSERT_EQ(std::sscanf(text.c_str() + text.find("# porosity: "), "# porosity: %lf", &porosity), 1);
  EXPECT_GT(porosity, 10);  // silicalite-1 is mostly channels at this level
  EXPECT_LT(porosity, 100);
  EXPECT_NE(r.out.find(FormatC("Porosity: % 6.5f %%", porosity)), std::string::npos) << r.out;
  double largest = 0;
  ASSERT_EQ(std::sscanf(text.c_str() + text.find("# largest sphere diameter: "),
                        "# largest sphere diameter: %lf", &largest),
            1);

  // Bins of 0.25 A from 0 to the one holding the largest sphere, the shares
  // of every empty point.
  const auto rows = Rows(text);
  ASSERT_FALSE(rows.empty()) << text;
  double sum = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_NEAR(rows[k][0], 0.25 * static_cast<double>(k), 1e-9);
    EXPECT_NEAR(rows[k][1], 0.25 * static_cast<double>(k + 1), 1e-9);
    sum += rows[k][2];
  }
  EXPECT_NEAR(sum, 100, 1e-3);
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(std::floor(largest / 0.25)) + 1);
  EXPECT_GT(rows.back()[2], 0);

  ASSERT_EQ(Psd(again, "1", "42").status, 0);
  EXPECT_EQ(FileBytes(again), text);
  // Another seed finds other spheres, in the same bins.
  ASSERT_EQ(Psd(other, "1", "43").status, 0);
  const std::string otherText = FileBytes(other);
  EXPECT_NE(otherText, text);
  const auto otherRows = Rows(otherText);
  ASSERT_FALSE(otherRows.empty());
  for (std::size_t k = 0; k < otherRows.size(); ++k)
    EXPECT_NEAR(otherRows[k][0], 0.25 * static_cast<double>(k), 1e-9);

  const CliResult wide = RunCli({"psd", Structure, "--reflections", Reflections, "--coef", "fcalc",
                                 "--grid", "0.5", "--level", "1", "--points", "2000", "--seed",
                                 "42", "--bin", "0.5", "--out", "-"});
  ASSERT_EQ(wide.status, 0) << wide.err;
  const auto wideRows = Rows(wide.out);
  ASSERT_FALSE(wideRows.empty());
  // Two bins of 0.25 A make one of 0.5 A.
  for (std::size_t k = 0; k < wideRows.size(); ++k) {
    const double narrow = (2 * k < rows.size() ? rows[2 * k][2] : 0) +
                          (2 * k + 1 < rows.size() ? rows[2 * k + 1][2] : 0);
    EXPECT_NEAR(wideRows[k][2], narrow, 2e-5) << k;
  }
  for (const auto& p : {out, again, other}) std::remove(p.c_str());
}

TEST(PsdCommandTest, RefusesALevelAboveEveryDensity) {
  const std::string out = TempPath("refused.txt");
  const CliResult r = Psd(out, "100000", "1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no occupied grid point at this level"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(PsdCommandTest, NoEmptyPointWritesZerosAndSaysSo) {
  const std::string out = TempPath("zero.txt");
  const CliResult r = Psd(out, "-100000", "1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Porosity:  0.00000 %"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("every percentage is 0"), std::string::npos);
  EXPECT_EQ(FileBytes(out).find("nan"), std::string::npos);
  EXPECT_NE(FileBytes(out).find("\n0.0000\t0.2500\t0.00000\n"), std::string::npos) << FileBytes(out);
  std::remove(out.c_str());
}

// The PNG is the SVG drawn by the Qt helper at twice its 640 x 420 size; a
// PNG that cannot be written fails with the file's name.
TEST(PsdCommandTest, PlotsAsPngThroughTheDrawingHelper) {
  const std::string png = TempPath("plot.png");
  const CliResult r = RunCli({"psd", Structure, "--spheres", "--grid", "0.6", "--points", "500",
                              "--seed", "3", "--plot", png});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string bytes = FileBytes(png);
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  const auto BigEndian = [&bytes](std::size_t at) {
    unsigned value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  EXPECT_EQ(BigEndian(16), 1280u);  // IHDR width
  EXPECT_EQ(BigEndian(20), 840u);   // IHDR height

  const std::string unwritable = TempPath("no/such/dir/plot.png");
  const CliResult failed = RunCli({"psd", Structure, "--spheres", "--grid", "0.6", "--points", "500",
                                   "--plot", unwritable});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("no/such/dir/plot.png"), std::string::npos) << failed.err;
}

TEST(PsdCommandTest, BadArgumentsFailWithAMessage) {
  const std::string out = TempPath("bad.txt");
  struct Case {
    std::vector<std::string> args;
    const char* says;
    int status = 2;  // 1: the run failed
  };
  const Case cases[] = {
      {{"psd", Structure, "--reflections", Reflections}, "--out, --plot or --json is required"},
      {{"psd", Structure, "--out", out}, "--level is required"},
      {{"psd", Structure, "--out", out, "--points", "many"}, "--points"},
      {{"psd", Structure, "--out", out, "--points", "-5"}, "--points"},
      {{"psd", Structure, "--out", out, "--seed", "1.5"}, "--seed"},
      {{"psd", Structure, "--out", out, "--level"}, "--level needs a value"},
      {{"psd", Structure, "--out", out, "--frobnicate"}, "unknown option --frobnicate"},
      {{"psd", Structure, "--out", out, "--plot", "x.jpg"}, "--plot draws SVG or PNG"},
      {{"psd", Structure, "--reflections", Reflections, "--coef", "fcalc", "--grid", "0.5",
        "--level", "1", "--points", "10", "--out", TempPath("no/such/dir/x.txt")},
       "no/such/dir/x.txt: cannot", 1},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace

namespace {

// zelka-cli map --smf / --imf: minimum functions of the Patterson map.
const std::string PairStructure = Data + "/cod2004924_P21c/structure.cif";
const std::string PairReflections = Data + "/cod2004924_P21c/calculated.fcf";

CliResult MapWith(const std::vector<std::string>& extra, const std::string& grd) {
  std::vector<std::string> args = {"map",    PairStructure, "--reflections", PairReflections,
                                   "--grid", "0.3",         "--grd",         grd};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunCli(args);
}

TEST(MapMinimumFunctionTest, StayWithinThePattersonExtremesAndWriteTheFunction) {
  const std::string patterson = TempPath("p.grd"), smf = TempPath("s.grd"), imf = TempPath("i.grd");
  const CliResult p = MapWith({"--patterson"}, patterson);
  const CliResult s = MapWith({"--smf"}, smf);  // forces the Patterson map
  const CliResult i = MapWith({"--imf", "0.1,0.2,0.3"}, imf);
  ASSERT_EQ(p.status, 0) << p.err;
  ASSERT_EQ(s.status, 0) << s.err;
  ASSERT_EQ(i.status, 0) << i.err;
  // The same grid and terms; min, max and rms are each map's own.
  const auto head = [](const std::string& out) { return out.substr(0, out.find("min: ")); };
  EXPECT_EQ(head(s.out), head(p.out));
  EXPECT_EQ(head(i.out), head(p.out));
  EXPECT_NE(s.out, p.out);
  EXPECT_NE(i.out, p.out);
  const std::string pText = FileBytes(patterson), sText = FileBytes(smf), iText = FileBytes(imf);
  // The functions' values lie between the Patterson map's extremes.
  const double min = std::stod(p.out.substr(p.out.find("min: ") + 5));
  const double max = std::stod(p.out.substr(p.out.find("max: ") + 5));
  for (const std::string* text : {&sText, &iText}) {
    std::istringstream in(*text);
    std::string line;
    for (int k = 0; k < 3; ++k) std::getline(in, line);  // title, cell, grid size
    int values = 0;
    double v = 0, high = -1e30;
    while (in >> v) {
      ++values;
      EXPECT_GE(v, min * 1.0001);
      EXPECT_LE(v, max * 1.0001);
      high = std::max(high, v);
    }
    EXPECT_GT(values, 1000);
    EXPECT_LT(high, max);
  }
  EXPECT_NE(sText, pText);
  EXPECT_NE(iText, pText);
  EXPECT_NE(sText, iText);
  for (const auto& f : {patterson, smf, imf}) std::remove(f.c_str());
}

TEST(MapMinimumFunctionTest, BadOptionsFail) {
  const std::string grd = TempPath("bad.grd");
  struct Case {
    std::vector<std::string> extra;
    const char* says;
  };
  const Case cases[] = {{{"--smf", "--imf", "0,0,0"}, "exclude each other"},
                        {{"--imf", "0.1,0.2"}, "--imf needs X,Y,Z"},
                        {{"--imf", "0.1,x,0.3"}, "--imf needs X,Y,Z"},
                        {{"--imf", "0.1,0.2,0.3,"}, "--imf needs X,Y,Z"},
                        {{"--imf"}, "--imf needs a value"}};
  for (const Case& c : cases) {
    const CliResult r = MapWith(c.extra, grd);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(grd));
}

}  // namespace

}  // namespace zelka

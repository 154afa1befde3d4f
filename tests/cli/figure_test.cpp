// zelka-cli section as a figure (contours, legend, SVG, scaled PNG) and
// zelka-cli map --ccp4, read back by gemmi.
#include <gemmi/ccp4.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace fs = std::filesystem;
using zelka::CliResult;
using zelka::FileBytes;
using zelka::TempFilePath;
using zelka::RunCli;

namespace {

const std::string Data = ZELKA_TEST_DATA;
const std::string Structure = Data + "/ntd106c_P-1/P-1.cif";
const std::string Reflections = Data + "/ntd106c_P-1/P-1.fcf";

std::string Temp(const std::string& name) { return TempFilePath("zelka_figure", name); }

// The difference map of the P -1 structure, its section contoured at 3 sigma.
std::vector<std::string> DifferenceSection(std::vector<std::string> more) {
  std::vector<std::string> args{"section", Structure, "--reflections", Reflections, "--coef",
                                "diff", "--size", "240x200", "--negative", "--scale", "4",
                                "--contours", "sigma:3"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Pixels of this colour family: the contour pens.
int Bluish(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      n += qBlue(p) > 200 && qRed(p) < 120 && qGreen(p) < 160;
    }
  return n;
}

}  // namespace

TEST(FigureCommandTest, SvgRendersToThePngOfTheSameFigure) {
  const std::string svg = Temp("d.svg"), png = Temp("d.png"), rendered = Temp("r.png");
  const CliResult r = RunCli(DifferenceSection({"--interpolate", "--svg", svg, "--png", png}));
  ASSERT_EQ(r.status, 0) << r.err;
  const QImage a(QString::fromStdString(png));
  ASSERT_EQ(a.size(), QSize(240, 200));
  const std::string text = FileBytes(svg);
  EXPECT_NE(text.find("<path"), std::string::npos);
  EXPECT_NE(text.find("e/A^3"), std::string::npos) << "the legend gives the levels";
  EXPECT_NE(text.find("<image"), std::string::npos) << "the shading is embedded";
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed: the SVG is not rendered";
  ASSERT_EQ(std::system(("rsvg-convert -b white -o '" + rendered + "' '" + svg + "'").c_str()), 0);
  const QImage b = QImage(QString::fromStdString(rendered)).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(b.size(), a.size());
  const QImage a32 = a.convertToFormat(QImage::Format_RGB32);
  long far = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a32.pixel(x, y), q = b.pixel(x, y);
      far += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                       std::abs(qBlue(p) - qBlue(q))}) > 96;
    }
  EXPECT_LT(far, a.width() * a.height() * 3 / 100) << "pixels that differ beyond antialiasing";
  for (const auto& p : {svg, png, rendered}) fs::remove(p);
}

TEST(FigureCommandTest, ContoursWithoutShadingAndScaledPictures) {
  const std::string plain = Temp("plain.png"), scaled = Temp("scaled.png");
  CliResult r = RunCli(DifferenceSection({"--no-shading", "--no-legend", "--png", plain}));
  ASSERT_EQ(r.status, 0) << r.err;
  const QImage one(QString::fromStdString(plain));
  ASSERT_EQ(one.size(), QSize(240, 200));
  // White but for the contours, atoms and cell.
  int white = 0;
  for (int y = 0; y < one.height(); ++y)
    for (int x = 0; x < one.width(); ++x) white += one.pixel(x, y) == qRgb(255, 255, 255);
  EXPECT_GT(white, one.width() * one.height() * 7 / 10);
  EXPECT_GT(Bluish(one), 50);
  r = RunCli(DifferenceSection({"--no-shading", "--no-legend", "--png", scaled, "--scale-image", "2"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const QImage two(QString::fromStdString(scaled));
  EXPECT_EQ(two.size(), QSize(480, 400));
  // Lines twice as long and twice as wide.
  EXPECT_GT(Bluish(two), 3 * Bluish(one));
  fs::remove(plain);
  fs::remove(scaled);
}

TEST(FigureCommandTest, RefusesBadFigureOptionsAndUnwritableFiles) {
  const std::string folder = Temp("folder");
  fs::create_directories(folder);
  const std::string missing = Temp("missing") + "/x";
  struct Case {
    std::vector<std::string> args;
    const char* expected;
    int status = 1;  // 2: the arguments themselves are refused
  } cases[] = {
      {{"section", Structure, "--contours", "sigma:0", "--png", Temp("a.png")}, "step", 2},
      {{"section", Structure, "--contours", "sigma", "--png", Temp("a.png")}, "sigma", 2},
      {{"section", Structure, "--scale-image", "5", "--png", Temp("a.png")}, "--scale-image", 2},
      {DifferenceSection({"--contours", "abs:0.00001", "--png", Temp("a.png")}), "levels"},
      {DifferenceSection({"--svg", "/proc/x"}), "/proc/x"},
      {DifferenceSection({"--svg", folder}), folder.c_str()},
      {DifferenceSection({"--png", missing}), missing.c_str()},
      // Contours need density: the structure alone has none.
      {{"section", Structure, "--contours", "abs:1", "--png", Temp("a.png")}, "no density"},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.expected;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(Temp("a.png")));
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_FALSE(fs::exists(Temp("missing")));
  fs::remove_all(folder);
}

TEST(FigureCommandTest, MapWrittenAsCcp4ReadsBackInGemmi) {
  const std::string structure = Data + "/cod2004924_P21c/structure.cif";
  const std::string reflections = Data + "/cod2004924_P21c/calculated.fcf";
  const std::string path = Temp("map.ccp4");
  for (bool minimum : {false, true}) {
    std::vector<std::string> args{"map", structure, "--reflections", reflections, "--ccp4", path};
    if (minimum) args.push_back("--smf");
    const CliResult r = RunCli(args);
    ASSERT_EQ(r.status, 0) << r.err;
    int nx = 0, ny = 0, nz = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "grid: %d %d %d", &nx, &ny, &nz), 3) << r.out;
    gemmi::Ccp4<float> map;
    map.read_ccp4_file(path);
    map.setup(NAN);
    EXPECT_EQ(map.grid.nu, nx);
    EXPECT_EQ(map.grid.nv, ny);
    EXPECT_EQ(map.grid.nw, nz);
    EXPECT_EQ(map.header_i32(23), minimum ? 1 : 14);  // P 1 for a minimum function
    EXPECT_EQ(map.header_i32(4), 2);
    if (!minimum) {
      // The printed extremes (of the Patterson map under --smf) are the file's.
      const auto at = r.out.find("max: ");
      ASSERT_NE(at, std::string::npos);
      EXPECT_NEAR(map.hstats.dmax, std::stod(r.out.substr(at + 5)), 1e-5);
    }
    fs::remove(path);
  }
  const CliResult bad = RunCli({"map", structure, "--reflections", reflections, "--ccp4", "/proc/x"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("/proc/x"), std::string::npos) << bad.err;
}

// The window's first picture from the command line: the ring plane, green
// positive density, bonds; a colour scheme not known is refused.
TEST(FigureCommandTest, WindowLookDrawsTheMoleculePlaneInDifferenceColours) {
  const std::string png = Temp("look.png");
  const CliResult r = RunCli({"section", Structure, "--reflections", Reflections, "--size",
                              "300x240", "--window-look", "--png", png});
  ASSERT_EQ(r.status, 0) << r.err;
  const QImage image(QString::fromStdString(png));
  ASSERT_EQ(image.size(), QSize(300, 240));
  int green = 0, grey = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      green += qGreen(p) > 150 && qRed(p) < 100 && qBlue(p) < 100;
      grey += qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 20 && qRed(p) < 200;
    }
  EXPECT_GT(green, 300);  // the atoms' density in the molecule's plane
  EXPECT_GT(grey, 100);   // bonds
  const CliResult bad = RunCli({"section", Structure, "--colours", "rainbow", "--png", png});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--colours must be difference or classic, not 'rainbow'"),
            std::string::npos)
      << bad.err;
}

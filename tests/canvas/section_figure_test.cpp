// Figures as PNG and SVG: the SVG renders (by rsvg-convert) to the picture
// the PNG holds, and a path that cannot be written is refused without a file.
#include "canvas/section_figure.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "view/contour_levels.h"

namespace fs = std::filesystem;
using namespace zelka;  // NOLINT: the test names many of its types

namespace {

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "figure_" + std::to_string(::getpid()) + "_" + name;
}

// A 180 x 140 picture: a shaded field (one sample per 3 pixels), its contour
// lines at both signs and zero, and the legend.
SectionFigure SyntheticFigure() {
  SectionFigure figure;
  figure.size = QSize(180, 140);
  const int w = 60, h = 47;
  std::vector<float> samples(static_cast<std::size_t>(w) * h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      samples[static_cast<std::size_t>(j) * w + i] =
          static_cast<float>(std::sin(i / 6.0) * std::cos(j / 8.0) * 1.2);
  figure.shading = QImage(figure.size, QImage::Format_RGB32);
  const LevelScale scale = MakeLevelScale(512, 400);
  for (int y = 0; y < figure.size.height(); ++y)
    for (int x = 0; x < figure.size.width(); ++x) {
      const float v = samples[static_cast<std::size_t>(y / 3) * w + x / 3];
      const BgrColor c = LevelColor(DensityLevel(v, scale), true);
      figure.shading.setPixel(x, y, qRgb(c.red, c.green, c.blue));
    }
  zelka::ContourSettings settings = *zelka::ParseContourSpec("abs:0.3");
  settings.zeroLine = true;
  const std::vector<float> levels = *zelka::ContourLevelValues(settings, 0.4f, -1.2f, 1.2f);
  figure.contours = zelka::TraceContours(samples.data(), w, h, levels);
  figure.sampleSpacing = 3;
  figure.sampleOrigin = QPointF(0.5, 0.5);
  figure.showLegend = true;
  zelka::LegendInput legend;
  legend.displayScale = 400;
  legend.drawNegative = true;
  legend.sigma = 0.4f;
  legend.levels = levels;
  figure.legend = zelka::DescribeLegend(legend);
  return figure;
}

bool HaveRsvg() { return std::system("command -v rsvg-convert >/dev/null 2>&1") == 0; }

}  // namespace

TEST(SectionFigure, SvgRendersToThePicture) {
  if (!HaveRsvg()) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  const SectionFigure figure = SyntheticFigure();
  MapModel model;
  AtomList atoms;
  const std::string svg = TempPath("f.svg"), png = TempPath("f.png"), rendered = TempPath("r.png");
  ASSERT_TRUE(zelka::WriteFigureSvg(svg, figure, model, atoms, 0).ok());
  ASSERT_TRUE(zelka::WriteFigurePng(png, figure, model, atoms, 0, 1).ok());
  ASSERT_EQ(std::system(("rsvg-convert -b white -o '" + rendered + "' '" + svg + "'").c_str()), 0);
  const QImage a = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  const QImage b = QImage(QString::fromStdString(rendered)).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(a.size(), figure.size);
  ASSERT_EQ(b.size(), figure.size);
  // Antialiasing and font hinting differ; the picture must not.
  long far = 0;
  double total = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
      total += d;
      far += d > 96;
    }
  const double pixels = static_cast<double>(a.width()) * a.height();
  EXPECT_LT(far / pixels, 0.03) << far << " pixels differ strongly";
  EXPECT_LT(total / pixels, 6.0);
  // The SVG carries the lines as vectors and the shading as one image.
  QFile file(QString::fromStdString(svg));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_GE(text.count("<path"), static_cast<int>(figure.contours.size()));
  EXPECT_GE(text.count("<image"), 1);
  EXPECT_TRUE(text.contains("e/A^3"));
  for (const auto& p : {svg, png, rendered}) fs::remove(p);
}

TEST(SectionFigure, ScaledPngRepeatsEachShadingPixelAndThickensTheLines) {
  SectionFigure figure = SyntheticFigure();
  MapModel model;
  AtomList atoms;
  SectionFigure shadingOnly = figure;
  shadingOnly.contours.clear();
  shadingOnly.showLegend = false;
  const QImage one = RenderSectionFigure(shadingOnly, model, atoms, 0, 1);
  const QImage two = RenderSectionFigure(shadingOnly, model, atoms, 0, 2);
  ASSERT_EQ(two.size(), figure.size * 2);
  for (int y = 0; y < one.height(); ++y)
    for (int x = 0; x < one.width(); ++x)
      for (int k = 0; k < 4; ++k)
        ASSERT_EQ(one.pixel(x, y), two.pixel(2 * x + k % 2, 2 * y + k / 2)) << x << "," << y;
  // The lines scale with the picture: about twice the pixels at 2x (four
  // times the area for twice the length and twice the width).
  auto changed = [](const QImage& a, const QImage& b) {
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  };
  figure.showLegend = false;
  const long lines1 = changed(one, RenderSectionFigure(figure, model, atoms, 0, 1));
  const long lines2 = changed(two, RenderSectionFigure(figure, model, atoms, 0, 2));
  EXPECT_GT(lines1, 500);
  EXPECT_GT(lines2, 5 * lines1 / 2);  // less than 4: the antialiased fringe stays one pixel
  EXPECT_LT(lines2, 5 * lines1);
}

TEST(SectionFigure, RefusesUnwritablePathsAndLeavesNoFile) {
  const SectionFigure figure = SyntheticFigure();
  MapModel model;
  AtomList atoms;
  const std::string folder = TempPath("folder");
  fs::create_directories(folder);
  for (const std::string& path : {std::string("/proc/x"), folder, TempPath("missing") + "/f"}) {
    for (bool svg : {false, true}) {
      const zelka::Status s = svg ? zelka::WriteFigureSvg(path, figure, model, atoms, 0)
                                  : zelka::WriteFigurePng(path, figure, model, atoms, 0, 2);
      EXPECT_FALSE(s.ok()) << path;
      EXPECT_NE(s.reason().find(path), std::string::npos) << s.reason();
    }
  }
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_FALSE(fs::exists(TempPath("missing")));
  fs::remove_all(folder);
}

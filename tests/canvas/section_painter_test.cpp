#include "canvas/section_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <random>
#include <set>

#include "model/crystal.h"
#include "view/density_probe.h"
#include "view/section_frame.h"

namespace zelka {

namespace {

QImage NoiseImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  std::mt19937 random(5);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) line[x] = 0xFF000000u | (random() & 0xFFFFFFu);
  }
  return image;
}

TEST(ToggleCursorCross, ASecondCallRestoresThePictureBitForBit) {
  QImage image = NoiseImage(120, 90);
  const QImage before = image.copy();
  ToggleCursorCross(image, 40, 30);
  EXPECT_NE(image, before);
  // Only the two lines change, each changed pixel by XOR with grey.
  int changed = 0;
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 120; ++x) {
      const QRgb a = before.pixel(x, y) & 0xFFFFFF, b = image.pixel(x, y) & 0xFFFFFF;
      if (a == b) continue;
      ++changed;
      EXPECT_TRUE(x == 40 || y == 30) << x << "," << y;
      EXPECT_EQ(a ^ b, 0x808080u);
    }
  }
  EXPECT_GT(changed, 60);  // dash-dot: most of the 210 pixels of the two lines
  ToggleCursorCross(image, 40, 30);
  EXPECT_EQ(image, before);
  EXPECT_EQ(std::memcmp(image.constBits(), before.constBits(), image.sizeInBytes()), 0);
}

TEST(StretchBitmap, RepeatsAndDropsPixelsWithoutBlending) {
  SectionBitmap bitmap(166, 2);
  for (int x = 0; x < 166; ++x) {
    bitmap.Row(0)[3 * x] = static_cast<std::uint8_t>(x);  // blue counts the column
    bitmap.Row(1)[3 * x + 2] = static_cast<std::uint8_t>(x);
  }
  QImage image(500, 7, QImage::Format_RGB32);
  image.fill(Qt::black);
  StretchBitmap(bitmap, image, image.rect());
  for (int x = 0; x < 500; ++x) {
    ASSERT_EQ(qBlue(image.pixel(x, 0)), x * 166 / 500) << x;
    ASSERT_EQ(qRed(image.pixel(x, 0)), 255);
    ASSERT_EQ(qRed(image.pixel(x, 6)), x * 166 / 500) << x;
  }
  EXPECT_EQ(qBlue(image.pixel(2, 3)), 0);  // rows 0-3 from bitmap row 0
  EXPECT_EQ(qBlue(image.pixel(3, 3)), 0);
  EXPECT_EQ(qBlue(image.pixel(4, 3)), 1);
}

MapModel CubeModel() {
  MapModel model;
  model.crystal.SetCell({10, 10, 10, 90, 90, 90});
  FitFrameToImage(model, 300, 300);
  ResetFrame(model);
  model.display.pixelBlock = 3;
  UpdateFrame(model);
  ProbeAtPixel(model, 150, 150);
  return model;
}

std::set<QRgb> Colours(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
  }
  return colours;
}

TEST(DrawSectionView, PaintsAWhiteSectionWithAtomsAndCellOutline) {
  MapModel model = CubeModel();
  AtomList atoms;
  AtomSite site;
  site.label = "C1";
  site.x = site.y = site.z = 0.5f;
  AppendSite(atoms, site);
  QImage image(300, 300, QImage::Format_RGB32);
  image.fill(Qt::black);
  DrawSectionView(model, atoms, DrawSection, image, image.rect());
  EXPECT_EQ(Colours(image), (std::set<QRgb>{0xFFFFFF}));
  DrawSectionView(model, atoms, DrawSection | DrawAtoms | DrawCell, image, image.rect());
  const auto colours = Colours(image);
  EXPECT_TRUE(colours.count(0xFF80FF));  // the atom
  EXPECT_TRUE(colours.count(0xFF0000) || colours.count(0x008000) || colours.count(0x0000FF));
  EXPECT_TRUE(colours.count(0x808080));
  // The circle of half an Angstrom around the centre, shifted 2 pixels by the block.
  const int r = static_cast<int>(0.5f / model.frame.angstromPerPixel + 0.5f);
  int hits = 0;
  for (int x = 150 + r; x <= 154 + r; ++x) hits += (image.pixel(x, 152) & 0xFFFFFF) == 0xFF80FFu;
  EXPECT_GE(hits, 1);
}

TEST(DrawSectionView, FillsTheWholeRectangleWithTheDensityColours) {
  MapModel model = CubeModel();
  model.grid.Resize(4, 4, 4);
  std::fill(model.grid.values.begin(), model.grid.values.end(), 0.75f);
  model.grid.calculated = 1;
  model.display.densityMode = DensityMode::Grid;
  model.display.densityScale = 512;  // level 384: RGB(128, 0, 0)
  QImage image(300, 300, QImage::Format_ARGB32);
  DrawSectionView(model, AtomList(), DrawSection | DrawDensity, image, image.rect());
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  EXPECT_EQ(Colours(image), (std::set<QRgb>{0x800000}));
}

}  // namespace

}  // namespace zelka

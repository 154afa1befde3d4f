// Atoms in a figure: bonds drawn between the ring atoms of the example,
// labels of one size at any zoom, kept off the atoms, and the scale bar.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <string>

#include "canvas/section_figure.h"
#include "files/cif_loading.h"
#include "view/atom_overlay.h"
#include "view/plane_request.h"
#include "view/section_frame.h"
#include "model/result.h"

namespace zelka {
namespace {

struct Scene {
  MapModel model;
  AtomList atoms;
};

Scene RingPlane(float zoom) {
  Scene s;
  auto reader = ReadCifFile(std::string(ZELKA_TEST_DATA) + "/ntd106c_P-1/P-1.cif");
  EXPECT_TRUE(reader);
  if (!reader) return s;
  reader->ReadBlock();
  LoadChosenData(*reader, s.model, s.atoms, DataGroups::Structure());
  FitFrameToImage(s.model, 600, 450);
  ResetFrame(s.model);
  s.model.display.pixelBlock = 1;
  SetZoom(s.model, zoom);
  UpdateFrame(s.model);
  PlaneRequest request;
  request.atoms = {"C9", "C11", "C13"};
  EXPECT_TRUE(ApplyPlaneRequest(request, s.model, s.atoms));
  return s;
}

QImage Paint(const Scene& s, const AtomLook& look) {
  QImage image(600, 450, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintAtomFigure(painter, s.model, s.atoms, look, image.size());
  return image;
}

bool Dark(QRgb p) { return qRed(p) < 120 && qGreen(p) < 120 && qBlue(p) < 120; }

QPointF Centre(const Scene& s, const char* label) {
  for (const AtomCopy& c : DrawnAtomCopies(s.model, s.atoms)) {
    if (s.atoms.sites[c.atomIndex].label == label) return {c.x + 0.5, c.y + 0.5};
  }
  ADD_FAILURE() << label << " not drawn";
  return {};
}

TEST(AtomFigure, BondsAreDrawnBetweenTheRingAtoms) {
  const Scene s = RingPlane(3);
  AtomLook bonds;
  bonds.bonds = true;
  const QImage with = Paint(s, bonds), without = Paint(s, AtomLook());
  for (auto [a, b] : {std::pair{"C9", "C10"}, {"C11", "C12"}, {"C13", "C14"}}) {
    const QPointF mid = (Centre(s, a) + Centre(s, b)) / 2;
    const QPoint p = mid.toPoint();
    EXPECT_TRUE(Dark(with.pixel(p))) << a << "-" << b;
    EXPECT_EQ(without.pixel(p), qRgb(255, 255, 255)) << a << "-" << b;
  }
}

// Rows holding label ink (the dark violet text) within a box right of an atom.
int InkRows(const QImage& image, QPointF centre) {
  int rows = 0;
  for (int y = std::max(0, int(centre.y()) - 30); y < std::min(image.height(), int(centre.y()) + 30); ++y) {
    bool ink = false;
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      ink = ink || (qRed(p) < 110 && qGreen(p) < 30 && qBlue(p) < 130 && qBlue(p) > 40);
    }
    rows += ink;
  }
  return rows;
}

TEST(AtomFigure, LabelsKeepTheirSizeWhenZoomedAndStayOffTheAtom) {
  AtomLook labels;
  labels.screenLabels = true;
  labels.hydrogenLabels = false;
  const Scene near = RingPlane(4), far = RingPlane(1.5f);
  const QImage a = Paint(near, labels), b = Paint(far, labels);
  const int rowsNear = InkRows(a, Centre(near, "C9")), rowsFar = InkRows(b, Centre(far, "C9"));
  EXPECT_GT(rowsNear, 5);
  EXPECT_NEAR(rowsNear, rowsFar, 12);  // text of one size; neighbours' labels may add rows
  // No text on the atom's own centre.
  const QPoint c = Centre(near, "C9").toPoint();
  EXPECT_FALSE(Dark(a.pixel(c)));
}

TEST(AtomFigure, TheScaleBarIsARoundLengthAtTheBottomLeft) {
  const Scene s = RingPlane(2);
  AtomLook bar;
  bar.scaleBar = true;
  const QImage image = Paint(s, bar);
  // The bar's dark line 12 px above the bottom, from x = 12 on.
  const int y = 450 - 12;
  int x = 12;
  while (x < 600 && Dark(image.pixel(x, y))) ++x;
  const double angstrom = (x - 12) * s.model.frame.angstromPerPixel;
  const double decade = std::pow(10.0, std::floor(std::log10(angstrom)));
  const double mantissa = angstrom / decade;
  EXPECT_GT(x - 12, 20);
  EXPECT_LE(x - 12, 600 / 5 + 1);
  // 1, 2 or 5 times a power of ten, within the pixel's rounding.
  EXPECT_TRUE(std::fabs(mantissa - 1) < 0.1 || std::fabs(mantissa - 2) < 0.15 ||
              std::fabs(mantissa - 5) < 0.3 || std::fabs(mantissa - 10) < 0.5)
      << angstrom << " A over " << (x - 12) << " px";
}

}  // namespace
}  // namespace zelka

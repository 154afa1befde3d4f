// Zooming the section with the real widgets: the wheel about the pointer, a
// box drawn with Shift held, Fit Cell and Fit Molecule; and the first section
// of a structure, in the plane of its molecule.
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include <QLabel>

#include "calc/model_crystal.h"
#include "calc/molecule_plane.h"
#include "panel_test_support.h"
#include "ui/section_view.h"
#include "view/section_frame.h"
#include "view/section_plane.h"
#include "view/section_zoom.h"

using namespace zelka;

namespace {

// A turn of the wheel by `notches` over pixel `at` of the view.
void Wheel(QWidget* view, QPoint at, double notches) {
  const QPointF local(at);
  QWheelEvent event(local, view->mapToGlobal(local), QPoint(),
                    QPoint(0, static_cast<int>(std::lround(120 * notches))), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &event);
}

// Distance in Angstrom between two fractional points of the structure's cell
// (the difference wrapped to the nearest lattice copy).
double Apart(const MapModel& model, const Vec3f& a, const Vec3f& b) {
  const auto& cell = model.crystal.cell();
  const double ca = std::cos(cell[3] * M_PI / 180), cb = std::cos(cell[4] * M_PI / 180),
               cg = std::cos(cell[5] * M_PI / 180);
  double d[3];
  for (int i = 0; i < 3; ++i) d[i] = (a[i] - b[i]) - std::round(a[i] - b[i]);
  const double x = d[0] * cell[0], y = d[1] * cell[1], z = d[2] * cell[2];
  return std::sqrt(std::max(0.0, x * x + y * y + z * z + 2 * x * y * cg + 2 * x * z * cb +
                                     2 * y * z * ca));
}

}  // namespace

class SectionZoomWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;
  SectionView* view = nullptr;

  MapModel& Model() { return w->model(); }

 private slots:
  void init() {
    w = std::make_unique<PanelWindow>();
    w->form->resize(1000, 760);
    QTest::qWait(10);
    w->LoadPair("ntd106c_P-1/P-1.cif", "ntd106c_P-1/P-1.fcf");
    view = w->form->findChild<SectionView*>("sectionView");
    QVERIFY(view && view->isVisible());
  }
  void cleanup() { w.reset(); }

  // A notch away zooms in by 1.25, towards the user out; the point under the
  // pointer stays under it, wherever the pointer is.
  void wheelZoomsAboutThePointer() {
    const struct {
      QPoint at;
      double notches;
    } turns[] = {{{150, 120}, 1}, {{600, 400}, -2}, {{400, 300}, 3}};
    for (const auto& turn : turns) {
      const float zoom = CurrentZoom(Model());
      const Vec3f before = FractionAtPixel(Model(), turn.at.x(), turn.at.y());
      Wheel(view, turn.at, turn.notches);
      QCOMPARE(CurrentZoom(Model()), zoom * static_cast<float>(std::pow(1.25, turn.notches)));
      const Vec3f after = FractionAtPixel(Model(), turn.at.x(), turn.at.y());
      // Within a pixel of the new scale.
      QVERIFY2(Apart(Model(), before, after) < 1.5 * Model().frame.angstromPerPixel,
               qPrintable(QString("moved %1 A").arg(Apart(Model(), before, after))));
      QCOMPARE(w->cross().x(), turn.at.x());
      QCOMPARE(w->cross().y(), turn.at.y());
    }
  }

  // Shift+drag draws a box whose centre goes to the picture's centre at the
  // zoom that makes it fill the picture; the drag neither clicks nor pans.
  void shiftDragZoomsOntoTheBox() {
    const float zoom = CurrentZoom(Model());
    const QPoint from(120, 140), to(320, 240);  // 200 x 100 pixels
    const Vec3f centre = FractionAtPixel(Model(), 220, 190);
    const QString readout = w->readout()->text();
    QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, from);
    QTest::mouseMove(view, QPoint(200, 200));
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ShiftModifier, to);
    const float expected = zoom * std::min(view->width() / 200.0f, view->height() / 100.0f);
    QVERIFY(std::fabs(CurrentZoom(Model()) - expected) < 1e-4f * expected);
    const Vec3f middle = FractionAtPixel(Model(), view->width() / 2, view->height() / 2);
    QVERIFY(Apart(Model(), centre, middle) < 1.5 * Model().frame.angstromPerPixel);
    QCOMPARE(w->cross().x(), view->width() / 2);
    QVERIFY(w->readout()->text() != readout);  // the read-out of the new centre

    // A box of a few pixels is a slip of the hand: nothing changes.
    const float now = CurrentZoom(Model());
    QTest::mousePress(view, Qt::LeftButton, Qt::ControlModifier, QPoint(50, 50));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ControlModifier, QPoint(51, 52));
    QCOMPARE(CurrentZoom(Model()), now);
  }

  // Fit Cell: the eight projected corners of the cell lie in the picture and
  // span it, less the margin, along the side that limits them.
  void fitCellShowsTheWholeCell() {
    Wheel(view, QPoint(100, 100), 4);  // somewhere else first
    w->form->findChild<QAction*>("fitCellAction")->trigger();
    const int width = view->width(), height = view->height();
    float xmin = 1e9f, xmax = -1e9f, ymin = 1e9f, ymax = -1e9f;
    for (int i = 0; i < 8; ++i) {
      const Vec3f corner{float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)};
      const Vec3f s = ScreenPointOfFraction(Model(), corner);
      xmin = std::min(xmin, s[0]), xmax = std::max(xmax, s[0]);
      ymin = std::min(ymin, s[1]), ymax = std::max(ymax, s[1]);
    }
    QVERIFY(xmin >= -1 && ymin >= -1 && xmax <= width + 1 && ymax <= height + 1);
    const float usable = 1 - 2 * FitMargin;
    const float fill = std::max((xmax - xmin) / (usable * width), (ymax - ymin) / (usable * height));
    QVERIFY2(std::fabs(fill - 1) < 0.02f, qPrintable(QString("fills %1").arg(fill)));
    // Centred.
    QVERIFY(std::fabs((xmin + xmax) / 2 - width / 2.0f) < 2);
    QVERIFY(std::fabs((ymin + ymax) / 2 - height / 2.0f) < 2);
  }

  // Fit Molecule: every atom of the largest fragment is in the picture, and
  // the fragment spans it along the limiting side.
  void fitMoleculeShowsTheWholeMolecule() {
    Wheel(view, QPoint(100, 100), -3);
    w->form->findChild<QAction*>("fitMoleculeAction")->trigger();
    const auto molecule = MoleculePlane(LatticeOf(Model()), SymOpsOf(Model()), w->atoms());
    QVERIFY(molecule);
    QVERIFY(molecule->atoms.size() >= 6);
    const int width = view->width(), height = view->height();
    // The copy of the fragment around the point at the centre (the view
    // shows one cell copy about its cursor point).
    Vec3d mean{0, 0, 0};
    for (const Vec3d& a : molecule->atoms)
      for (int i = 0; i < 3; ++i) mean[i] += a[i] / molecule->atoms.size();
    const Vec3f cursor = Model().frame.cursorPoint;
    float xmin = 1e9f, xmax = -1e9f, ymin = 1e9f, ymax = -1e9f;
    for (const Vec3d& a : molecule->atoms) {
      Vec3f f;
      for (int i = 0; i < 3; ++i) f[i] = float(a[i] - std::round(mean[i] - cursor[i]));
      const Vec3f s = ScreenPointOfFraction(Model(), f);
      xmin = std::min(xmin, s[0]), xmax = std::max(xmax, s[0]);
      ymin = std::min(ymin, s[1]), ymax = std::max(ymax, s[1]);
    }
    QVERIFY2(xmin >= 0 && ymin >= 0 && xmax <= width && ymax <= height,
             qPrintable(QString("x %1 ... %2, y %3 ... %4 in %5 x %6")
                            .arg(xmin).arg(xmax).arg(ymin).arg(ymax).arg(width).arg(height)));
    const float usable = 1 - 2 * FitMargin;
    const float fill = std::max((xmax - xmin) / (usable * width), (ymax - ymin) / (usable * height));
    QVERIFY2(std::fabs(fill - 1) < 0.02f, qPrintable(QString("fills %1").arg(fill)));
  }

  // The first section lies in the molecule's plane: the atoms of its ring
  // (C9, C11, C13 and their neighbours) lie within 0.25 A of it, and the
  // ring is near the picture's centre.
  void firstSectionLiesInTheMolecule() {
    int inPlane = 0;
    for (const AtomSite& site : w->atoms().sites) {
      if (site.typeSymbol == "H") continue;
      const float d = DistanceFromSection(Model(), {site.x, site.y, site.z});
      inPlane += std::fabs(d) < 0.25f;
    }
    QVERIFY2(inPlane >= 6, qPrintable(QString("%1 atoms in the plane").arg(inPlane)));
    // The section's centre is the centre of the atoms it was laid through.
    const auto molecule = MoleculePlane(LatticeOf(Model()), SymOpsOf(Model()), w->atoms());
    QVERIFY(molecule);
    const Vec3f centre{float(molecule->centre[0]), float(molecule->centre[1]),
                       float(molecule->centre[2])};
    const Vec3f shown = FractionAtPixel(Model(), view->width() / 2, view->height() / 2);
    QVERIFY(Apart(Model(), centre, shown) < 2 * Model().frame.angstromPerPixel);
  }
};

QTEST_MAIN(SectionZoomWindowTest)
#include "section_zoom_window_test.moc"

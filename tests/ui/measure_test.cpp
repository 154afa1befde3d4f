// Measuring on the real section: clicks on drawn atoms and peaks give
// distances and angles that agree with the geometry computed here from the
// cell and the fractional coordinates; the list copies as text.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include "panel_test_support.h"
#include "view/atom_overlay.h"

using namespace zelka;

namespace {

const QString Structure = QStringLiteral(ZELKA_TEST_DATA "/ntd106c_P-1/P-1.cif");
const QString Published = QStringLiteral(ZELKA_TEST_DATA "/published/L-Alanin_P212121.cif");
constexpr double Pi = 3.14159265358979323846;

using V3 = std::array<double, 3>;

// Cartesian coordinates with a along x and b in the xy plane, from the six
// cell constants.
V3 Cartesian(const CellConstants& cell, const V3& f) {
  const double a = cell[0], b = cell[1], c = cell[2];
  const double ca = std::cos(cell[3] * Pi / 180), cb = std::cos(cell[4] * Pi / 180);
  const double cg = std::cos(cell[5] * Pi / 180), sg = std::sin(cell[5] * Pi / 180);
  const double v = std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
  return {a * f[0] + b * cg * f[1] + c * cb * f[2], b * sg * f[1] + c * (ca - cb * cg) / sg * f[2],
          c * v / sg * f[2]};
}

V3 Minus(const V3& p, const V3& q) { return {p[0] - q[0], p[1] - q[1], p[2] - q[2]}; }
double Dot(const V3& p, const V3& q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; }

// The copy of q (every operation, shifts -2..2) nearest to p.
V3 NearestCopyOf(const Crystal& crystal, const V3& q, const V3& p) {
  V3 best{};
  double bestDistance = 1e30;
  for (const SymOp& op : crystal.symOps) {
    V3 image;
    for (int i = 0; i < 3; ++i)
      image[i] = op.translation[i] + op.rotation[i][0] * q[0] + op.rotation[i][1] * q[1] +
                 op.rotation[i][2] * q[2];
    for (int u = -2; u <= 2; ++u)
      for (int v = -2; v <= 2; ++v)
        for (int w = -2; w <= 2; ++w) {
          const V3 copy{image[0] + u, image[1] + v, image[2] + w};
          const V3 d = Cartesian(crystal.cell(), Minus(copy, p));
          if (Dot(d, d) < bestDistance) {
            bestDistance = Dot(d, d);
            best = copy;
          }
        }
  }
  return best;
}

double Distance(const Crystal& crystal, const V3& p, const V3& q) {
  const V3 d = Cartesian(crystal.cell(), Minus(NearestCopyOf(crystal, q, p), p));
  return std::sqrt(Dot(d, d));
}

double Angle(const Crystal& crystal, const V3& first, const V3& vertex, const V3& last) {
  const V3 u = Cartesian(crystal.cell(), Minus(NearestCopyOf(crystal, first, vertex), vertex));
  const V3 w = Cartesian(crystal.cell(), Minus(NearestCopyOf(crystal, last, vertex), vertex));
  return std::acos(Dot(u, w) / std::sqrt(Dot(u, u) * Dot(w, w))) * 180 / Pi;
}

// The number after the names in "C9-C10 1.392 A ...".
double Figure(const QString& line) { return line.section(QLatin1Char(' '), 1, 1).toDouble(); }

}  // namespace

class MeasureTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;
  QWidget* section = nullptr;
  QListWidget* results = nullptr;

  // The window on `arguments` (its command line), measuring.
  void Open(const QStringList& arguments) {
    w = std::make_unique<PanelWindow>(arguments);
    QVERIFY(QTest::qWaitForWindowExposed(w->form.get()));
    section = w->sectionView();
    results = w->Part<QListWidget>(QStringLiteral("measurementList"));
  }
  void Measure() {
    QVERIFY(w->trigger("measureAction"));
    QVERIFY(w->action("measureAction")->isChecked());
  }

  // Opens the structure with its reflections and lays the plane through three atoms.
  void Start(const QString& planeAtoms) {
    Open({Structure, QStringLiteral("--plane-atoms"), planeAtoms});
    Measure();
  }

  V3 Site(const QString& label) {
    for (const AtomSite& site : w->atoms().sites)
      if (site.label == label.toStdString()) return {site.x, site.y, site.z};
    qFatal("no atom %s", qPrintable(label));
  }

  // Where a copy of the atom is drawn: the one nearest to `near` on screen
  // (the first one drawn without).
  QPoint Drawn(const QString& label, std::optional<QPoint> near = std::nullopt) {
    std::optional<QPoint> best;
    double bestPixels = 1e30;
    for (const AtomCopy& copy : DrawnAtomCopies(w->model(), w->atoms())) {
      if (w->atoms().sites[copy.atomIndex].label != label.toStdString()) continue;
      const QPoint at(qRound(copy.x), qRound(copy.y));
      const double pixels = near ? std::hypot(at.x() - near->x(), at.y() - near->y()) : 0;
      if (pixels < bestPixels) {
        bestPixels = pixels;
        best = at;
      }
    }
    if (!best) qFatal("%s is not drawn", qPrintable(label));
    return *best;
  }

  // A click a few pixels beside the point: the pick snaps to it.
  void Click(QPoint at) { QTest::mouseClick(section, Qt::LeftButton, {}, at + QPoint(2, -2)); }

 private slots:
  void cleanup() { w.reset(); }

  void distanceAndAngleOfRingAtoms() {
    Start(QStringLiteral("C9,C11,C13"));
    Click(Drawn("C9"));
    QCOMPARE(results->count(), 0);
    Click(Drawn("C10"));
    QCOMPARE(results->count(), 1);
    Click(Drawn("C11"));
    QCOMPARE(results->count(), 3);
    const Crystal& crystal = w->model().crystal;
    const QString first = results->item(0)->text(), second = results->item(1)->text(),
                  angle = results->item(2)->text();
    QVERIFY2(first.startsWith("C9-C10 ") && first.endsWith(" A"), qPrintable(first));
    QVERIFY2(second.startsWith("C10-C11 "), qPrintable(second));
    QVERIFY2(angle.startsWith("C9-C10-C11 ") && angle.endsWith(" deg"), qPrintable(angle));
    QVERIFY(!first.contains('(') && !angle.contains('('));  // all as listed
    QVERIFY(std::fabs(Figure(first) - Distance(crystal, Site("C9"), Site("C10"))) < 6e-4);
    QVERIFY(std::fabs(Figure(second) - Distance(crystal, Site("C10"), Site("C11"))) < 6e-4);
    QVERIFY(std::fabs(Figure(angle) - Angle(crystal, Site("C9"), Site("C10"), Site("C11"))) <
            6e-3);
    // A ring: bonds near 1.4 A and an angle near 120 degrees.
    QVERIFY(Figure(first) > 1.3 && Figure(first) < 1.5);
    QVERIFY(Figure(angle) > 110 && Figure(angle) < 130);

    // A fourth pick starts again; a click on empty paper picks nothing.
    Click(Drawn("C13"));
    QCOMPARE(results->count(), 3);
    QTest::mouseClick(section, Qt::LeftButton, {}, QPoint(3, 3));
    Click(Drawn("C11"));
    QCOMPARE(results->count(), 4);
    QVERIFY2(results->item(3)->text().startsWith("C13-C11 "), qPrintable(results->item(3)->text()));
  }

  void contactToSymmetryCopyNamesItsCode() {
    // O2 of one molecule and C17 and O4 of the molecule turned about the
    // centre of symmetry at (1/2, 0, 0).
    Start(QStringLiteral("O2,C17,O4"));
    const QPoint o2 = Drawn("O2");
    // The cross as placed among the atoms (the list's dock, once it shows,
    // narrows the section, and the picture follows its centre).
    const QPoint crossFromO2 = w->cross() - o2;
    const Mat3d axes = w->model().frame.axes;
    Click(o2);
    Click(Drawn("C17", o2));
    QCOMPARE(results->count(), 1);
    const QString line = results->item(0)->text();
    QVERIFY2(line.startsWith("O2-C17 ") && line.endsWith("(C17: -x+1,-y,-z)"), qPrintable(line));
    const double expected = Distance(w->model().crystal, Site("O2"), Site("C17"));
    QVERIFY2(std::fabs(Figure(line) - expected) < 6e-4, qPrintable(line));
    QVERIFY(expected > 3.0 && expected < 3.5);
    // The picks did not move the cursor cross or drag or turn the picture.
    QCOMPARE(w->cross() - Drawn("O2", w->cross() - crossFromO2), crossFromO2);
    QCOMPARE(w->model().frame.axes, axes);
    // Measuring off, a click moves the cross and the list stays.
    QVERIFY(w->trigger("measureAction"));
    QVERIFY(!w->action("measureAction")->isChecked());
    const QPoint cross = w->cross();
    Click(Drawn("C17", w->cross() - crossFromO2));
    QVERIFY(w->cross() != cross);
    QCOMPARE(results->count(), 1);
  }

  void peakToAtomAndCopyAsText() {
    // A published structure with its reflections embedded opens on its
    // difference map, through the largest residual peak, with the peaks listed.
    Open({Published});
    QTest::mouseClick(w->dataChoice()->loadButton, Qt::LeftButton);
    Measure();
    auto* table = w->Part<QTableWidget>(QStringLiteral("PeakTable"));
    QVERIFY(table->rowCount() > 0);
    QCOMPARE(table->item(0, 0)->text(), QString("Q1"));
    AtomList q1;
    AtomSite peak;
    peak.label = "Q1";
    peak.x = table->item(0, 1)->text().toFloat();
    peak.y = table->item(0, 2)->text().toFloat();
    peak.z = table->item(0, 3)->text().toFloat();
    q1.sites.push_back(peak);
    // Q1 as drawn, and the atom drawn nearest to it.
    const std::vector<AtomCopy> drawnPeak = DrawnAtomCopies(w->model(), q1);
    QVERIFY(!drawnPeak.empty());
    const QPoint peakAt(qRound(drawnPeak.front().x), qRound(drawnPeak.front().y));
    std::optional<AtomCopy> atom;
    double nearest = 1e30;
    for (const AtomCopy& copy : DrawnAtomCopies(w->model(), w->atoms())) {
      const double pixels = std::hypot(copy.x - peakAt.x(), copy.y - peakAt.y());
      if (pixels < nearest) {
        nearest = pixels;
        atom = copy;
      }
    }
    QVERIFY2(atom && nearest > 3, qPrintable(QString::number(nearest)));
    const QString label = QString::fromStdString(w->atoms().sites[atom->atomIndex].label);
    QTest::mouseClick(section, Qt::LeftButton, {}, peakAt);
    Click(QPoint(qRound(atom->x), qRound(atom->y)));
    QCOMPARE(results->count(), 1);
    const QString line = results->item(0)->text();
    QVERIFY2(line.startsWith("Q1-" + label + " "), qPrintable(line));
    const double expected = Distance(w->model().crystal, {peak.x, peak.y, peak.z}, Site(label));
    // The table shows the position to its decimals.
    QVERIFY2(std::fabs(Figure(line) - expected) < 2e-3, qPrintable(line));

    // Ctrl+C in the list and the Copy button give the lines as plain text.
    results->setFocus();
    results->selectAll();
    QApplication::clipboard()->clear();
    QTest::keyClick(results, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), line + "\n");
    QApplication::clipboard()->clear();
    results->clearSelection();
    QTest::mouseClick(w->Part<QPushButton>(QStringLiteral("copyMeasurementsButton")), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), line + "\n");
  }
};

QTEST_MAIN(MeasureTest)
#include "measure_test.moc"

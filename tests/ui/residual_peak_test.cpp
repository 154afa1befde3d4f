// A published CIF with its reflections and instructions embedded, opened in
// the real window: in one step the status line shows the refinement's R1 and
// wR2, the difference map is calculated, its peaks listed, and the section
// lies through the largest residual peak. The references are the figures
// the refinement program itself wrote into the CIF.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <memory>

#include "panel_test_support.h"
#include "view/section_plane.h"

using namespace zelka;

namespace {

const QString Published = QStringLiteral(ZELKA_TEST_DATA "/published/L-Alanin_P212121.cif");
// _refine_ls_R_factor_all, _refine_ls_wR_factor_ref, _refine_diff_density_max/_min.
constexpr double PublishedR1 = 0.0304, PublishedWR2 = 0.0637;
constexpr double PublishedMax = 0.531, PublishedMin = -0.307;

double Figure(const QString& status, const QString& name) {
  const QRegularExpression pattern(QStringLiteral("\\[ %1 : ([-0-9.]+) \\]").arg(name));
  const QRegularExpressionMatch match = pattern.match(status);
  return match.hasMatch() ? match.captured(1).toDouble() : std::nan("");
}

// The residual-density tolerance of the refinement's own figures: 0.15
// e/A^3 or 30 %, whichever is larger.
bool Agrees(double value, double published) {
  return std::fabs(value - published) <= std::max(0.15, 0.3 * std::fabs(published));
}

}  // namespace

class ResidualPeakTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;

 private slots:
  void init() {
    w = std::make_unique<PanelWindow>(QStringList{Published});
    QVERIFY(QTest::qWaitForWindowExposed(w->form.get()));
  }
  void cleanup() { w.reset(); }

  void openingGoesToTheLargestResidualPeak() {
    // The one step after the data choice's Load.
    QVERIFY(w->dock("dataChoiceDock")->isVisible());
    QTest::mouseClick(w->dataChoice()->loadButton, Qt::LeftButton);
    QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join('\n')));

    const QString status = w->statusText();
    QVERIFY2(std::fabs(Figure(status, "R1") - PublishedR1) <= 0.002, qPrintable(status));
    QVERIFY2(std::fabs(Figure(status, "wR2") - PublishedWR2) <= 0.002, qPrintable(status));
    QVERIFY2(status.contains("Fobs - Fcalc"), qPrintable(status));  // the difference map

    auto* table = w->Part<QTableWidget>(QStringLiteral("PeakTable"));
    QVERIFY(table->rowCount() > 0);
    QVERIFY(w->dock("PeakDock")->isVisible());
    QCOMPARE(table->item(0, 0)->text(), QString("Q1"));
    const double highest = table->item(0, 4)->text().toDouble();
    QVERIFY2(Agrees(highest, PublishedMax), qPrintable(table->item(0, 4)->text()));
    double deepest = 0;
    for (int row = 0; row < table->rowCount(); ++row)
      if (table->item(row, 0)->text().startsWith('H'))
        deepest = std::min(deepest, table->item(row, 4)->text().toDouble());
    QVERIFY2(Agrees(deepest, PublishedMin), qPrintable(QString::number(deepest)));
    // The map's own extremes in the status line agree as well.
    QVERIFY2(Agrees(Figure(status, "Maximum"), PublishedMax), qPrintable(status));

    // The section lies through Q1, which sits under the cursor.
    const Vec3f q1{table->item(0, 1)->text().toFloat(), table->item(0, 2)->text().toFloat(),
                   table->item(0, 3)->text().toFloat()};
    QVERIFY(std::fabs(DistanceFromSection(w->model(), q1)) < 0.01f);
    QLabel* readout = w->readout();
    const char* axes[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
      const double d = Figure(readout->text(), axes[i]) - q1[i];
      QVERIFY2(std::fabs(d - std::round(d)) < 0.01, qPrintable(readout->text()));
    }
  }

  void menuRepeatsTheStep() {
    QTest::mouseClick(w->dataChoice()->loadButton, Qt::LeftButton);
    auto* table = w->Part<QTableWidget>(QStringLiteral("PeakTable"));
    const QString first = table->item(0, 1)->text();
    const Vec3f q1{table->item(0, 1)->text().toFloat(), table->item(0, 2)->text().toFloat(),
                   table->item(0, 3)->text().toFloat()};
    // Elsewhere, then back through the Calculate menu (its item enabled there).
    QTest::mousePress(w->Part<QToolButton>(QStringLiteral("homeButton")), Qt::LeftButton);
    QVERIFY(std::fabs(DistanceFromSection(w->model(), q1)) >= 0.01f);
    QVERIFY(w->trigger("residualPeakAction"));
    QCOMPARE(table->item(0, 1)->text(), first);
    QVERIFY(std::fabs(DistanceFromSection(w->model(), q1)) < 0.01f);
  }
};

QTEST_MAIN(ResidualPeakTest)
#include "residual_peak_test.moc"

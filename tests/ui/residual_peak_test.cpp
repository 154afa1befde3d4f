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
#include <algorithm>
#include <cmath>
#include <memory>

#include "ui/main_window.h"
#include "ui/message_boxes.h"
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

  std::unique_ptr<MainWindow> form;
  QStringList boxes;

  QString Status() { return form->findChild<QLabel*>(QStringLiteral("statusText"))->text(); }

 private slots:
  void init() {
    boxes.clear();
    SetMessageHandler([this](MessageKind, const QString& text) {
      boxes << text;
      return false;
    });
    form = std::make_unique<MainWindow>(QStringList{Published});
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }
  void cleanup() {
    form.reset();
    SetMessageHandler({});
  }

  void openingGoesToTheLargestResidualPeak() {
    // The one step after the data choice's Load.
    auto* load = form->findChild<QWidget*>(QStringLiteral("dataChoiceDock"))
                     ->findChild<QPushButton*>(QStringLiteral("loadButton"));
    QVERIFY(load);
    QTest::mouseClick(load, Qt::LeftButton);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));

    const QString status = Status();
    QVERIFY2(std::fabs(Figure(status, "R1") - PublishedR1) <= 0.002, qPrintable(status));
    QVERIFY2(std::fabs(Figure(status, "wR2") - PublishedWR2) <= 0.002, qPrintable(status));
    QVERIFY2(status.contains("Fobs - Fcalc"), qPrintable(status));  // the difference map

    auto* table = form->findChild<QTableWidget*>(QStringLiteral("PeakTable"));
    QVERIFY(table && table->rowCount() > 0);
    QVERIFY(form->findChild<QDockWidget*>(QStringLiteral("PeakDock"))->isVisible());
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
    QVERIFY(std::fabs(DistanceFromSection(form->model(), q1)) < 0.01f);
    auto* readout = form->findChild<QLabel*>(QStringLiteral("readout"));
    QVERIFY(readout);
    const char* axes[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
      const double d = Figure(readout->text(), axes[i]) - q1[i];
      QVERIFY2(std::fabs(d - std::round(d)) < 0.01, qPrintable(readout->text()));
    }
  }

  void menuRepeatsTheStep() {
    auto* load = form->findChild<QWidget*>(QStringLiteral("dataChoiceDock"))
                     ->findChild<QPushButton*>(QStringLiteral("loadButton"));
    QTest::mouseClick(load, Qt::LeftButton);
    auto* table = form->findChild<QTableWidget*>(QStringLiteral("PeakTable"));
    const QString first = table->item(0, 1)->text();
    // Elsewhere, then back through the Calculate menu.
    auto* home = form->findChild<QWidget*>(QStringLiteral("homeButton"));
    QTest::mousePress(home, Qt::LeftButton);
    auto* step = form->findChild<QAction*>(QStringLiteral("residualPeakAction"));
    QVERIFY(step);
    step->setEnabled(true);
    step->trigger();
    QCOMPARE(table->item(0, 1)->text(), first);
    const Vec3f q1{table->item(0, 1)->text().toFloat(), table->item(0, 2)->text().toFloat(),
                   table->item(0, 3)->text().toFloat()};
    QVERIFY(std::fabs(DistanceFromSection(form->model(), q1)) < 0.01f);
  }
};

QTEST_MAIN(ResidualPeakTest)
#include "residual_peak_test.moc"

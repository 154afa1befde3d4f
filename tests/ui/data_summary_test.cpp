// The refinement summary of the data choice: the figures that loading the
// block offered brings, with the wording and values `zelka-cli info` prints
// for the same files (run as its own process), and for the published CIF the
// figures its refinement program wrote into it.
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "panel_test_support.h"

using namespace zelka;

namespace {

QString Data(const char* name) { return QString::fromStdString(TestDataPath(name)); }

// The lines of `zelka-cli info ARGS` that start with one of `names` and ": ".
QStringList InfoLines(const QStringList& args, const QStringList& names) {
  QProcess cli;
  cli.start(QStringLiteral(ZELKA_CLI), QStringList{"info"} + args);
  if (!cli.waitForFinished(60000) || cli.exitCode() != 0) return {QStringLiteral("info failed")};
  QStringList lines;
  for (const QString& line : QString::fromUtf8(cli.readAllStandardOutput()).split('\n'))
    for (const QString& name : names)
      if (line.startsWith(name + QStringLiteral(": "))) lines << line;
  return lines;
}

// The number after "NAME: " in the summary's lines; NaN without it.
double Figure(const QStringList& lines, const QString& name) {
  for (const QString& line : lines)
    if (line.startsWith(name + QStringLiteral(": ")))
      return line.mid(name.size() + 2).section(' ', 0, 0).toDouble();
  return std::nan("");
}

}  // namespace

class DataSummaryTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;

  QLabel* summary() const { return w->dataChoice()->summaryLabel; }
  QStringList summaryLines() const { return summary()->text().split('\n'); }

 private slots:
  void init() {
    w = std::make_unique<PanelWindow>();
    QVERIFY(QTest::qWaitForWindowExposed(w->form.get()));
  }
  void cleanup() { w.reset(); }

  void publishedCifAgreesWithInfoAndItsRefinement() {
    const QString cif = Data("published/L-Alanin_P212121.cif");
    QVERIFY(w->Open(cif));
    QVERIFY(w->dock("dataChoiceDock")->isVisible());
    QVERIFY(summary()->isVisible());
    const QStringList lines = summaryLines();
    // The agreement figures, then the merging's, as info prints them.
    QCOMPARE(lines.mid(0, 3), InfoLines({cif}, {"R1", "R1 gt", "wR2"}));
    QStringList merging = InfoLines({cif}, {"Rint", "systematic absences removed"});
    std::sort(merging.begin(), merging.end());  // info prints them the other way round
    QCOMPARE(lines.mid(3), merging);
    // _refine_ls_R_factor_all, _refine_ls_R_factor_gt, _refine_ls_wR_factor_ref.
    QVERIFY2(std::fabs(Figure(lines, "R1") - 0.0304) <= 0.002, qPrintable(lines.join('\n')));
    QVERIFY2(std::fabs(Figure(lines, "R1 gt") - 0.0285) <= 0.002, qPrintable(lines.join('\n')));
    QVERIFY2(std::fabs(Figure(lines, "wR2") - 0.0637) <= 0.002, qPrintable(lines.join('\n')));
    // Whole lines: the panel grew to show them, the buttons stand below.
    QVERIFY(summary()->width() >= summary()->sizeHint().width());
    QVERIFY(w->dataChoice()->loadButton->y() >= summary()->geometry().bottom());
  }

  void partnerListingIsSummarisedWhileTicked() {
    // A structure without reflections and its LIST 6 listing beside it.
    QVERIFY(w->Open(Data("sucrose_P21/sucrose.cif")));
    QVERIFY(w->dataChoice()->partnerBox->isVisible());
    QVERIFY(summary()->isVisible());
    const QStringList expected = InfoLines(
        {Data("sucrose_P21/sucrose.cif"), "--reflections", Data("sucrose_P21/sucrose.fcf")},
        {"R1", "R1 gt", "wR2", "Rint", "systematic absences removed"});
    QVERIFY(!expected.isEmpty());
    QCOMPARE(summaryLines(), expected);
    w->dataChoice()->partnerBox->click();
    QVERIFY(!summary()->isVisible());
    w->dataChoice()->partnerBox->click();
    QCOMPARE(summaryLines(), expected);
    // The listing opened on its own gives the same figures.
    QTest::mouseClick(w->dataChoice()->cancelButton, Qt::LeftButton);
    QVERIFY(w->Open(Data("sucrose_P21/sucrose.fcf")));
    QVERIFY(summary()->isVisible());
    QCOMPARE(summaryLines(), expected);
  }

  void nothingToSummariseHidesIt() {
    // First a block with figures, so that the next one must hide them.
    QVERIFY(w->Open(Data("published/L-Alanin_P212121.cif")));
    QVERIFY(summary()->isVisible());
    QTest::mouseClick(w->dataChoice()->cancelButton, Qt::LeftButton);
    QVERIFY(w->Open(Data("cod2013551_P-3m1/structure.cif")));
    QVERIFY(w->dock("dataChoiceDock")->isVisible());
    QVERIFY(!summary()->isVisible());
    QCOMPARE(w->dataChoice()->loadButton->y(), 214);
  }
};

QTEST_MAIN(DataSummaryTest)
#include "data_summary_test.moc"

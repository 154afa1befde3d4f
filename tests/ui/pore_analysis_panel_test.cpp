// The "Pores" dock on a real framework (PoreBlazer's BHP case, P1): the
// figures against PoreBlazer's own summary and the independent recomputation
// of the largest cavity, the section shaded by the probe's channels with the
// cavity outlined, and the export in the fields of zelka-cli pores.
#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <memory>

#include "analysed_framework.h"
#include "panel_test_support.h"
#include "ui/plane_dialog.h"
#include "ui/pore_analysis_panel.h"
#include "view/section_plane.h"

using namespace zelka;

namespace {

// PoreBlazer 4.0's summary.dat of the case: PLD, D, FV_PO (total and
// network-accessible); the largest cavity exactly, off PoreBlazer's lattice,
// from the independent recomputation named in tests/data/SOURCES.md.
constexpr double PublishedPld = 5.26, ExactLcd = 8.389;
constexpr int PublishedDimension = 1;
constexpr double PublishedOccupiable = 0.40304, PublishedAccessible = 0.40655;

double Leading(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^\\s*([-0-9.]+)"));
  const QRegularExpressionMatch m = number.match(text);
  return m.hasMatch() ? m.captured(1).toDouble() : std::nan("");
}

int Count(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

int Differing(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

}  // namespace

class PoreAnalysisPanelTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;
  PoreAnalysisPanel* panel = nullptr;

  QString Value(const QString& figure) {
    for (int row = 0; row < panel->table->rowCount(); ++row)
      if (panel->table->item(row, 0)->text().startsWith(figure))
        return panel->table->item(row, 1)->text();
    return {};
  }

 private slots:
  void initTestCase() {
    OpenAnalysedFramework(w, panel);
    QVERIFY(!QTest::currentTestFailed());
  }
  void cleanupTestCase() { w.reset(); }

  void figuresAgreeWithThePeers() {
    const double lcd = Leading(Value("Largest cavity"));
    const double pld = Leading(Value("Pore-limiting"));
    QVERIFY2(std::fabs(lcd - ExactLcd) <= 0.30, qPrintable(Value("Largest cavity")));
    QVERIFY2(std::fabs(pld - PublishedPld) <= 0.35, qPrintable(Value("Pore-limiting")));
    QCOMPARE(Value("Dimension").toInt(), PublishedDimension);
    QVERIFY2(std::fabs(Leading(Value("Probe-occupiable")) - PublishedOccupiable) <= 0.025,
             qPrintable(Value("Probe-occupiable")));
    QVERIFY2(std::fabs(Leading(Value("Accessible fraction")) - PublishedAccessible) <= 0.025,
             qPrintable(Value("Accessible fraction")));
    QVERIFY(Leading(Value("Void fraction")) > Leading(Value("Probe-occupiable")));
    QVERIFY(Value("Accessible surface").contains("m^2/g"));
    QVERIFY(w->form->findChild<QWidget*>(QStringLiteral("poreDistributionChart")));
  }

  void sectionShadedByChannelsWithTheCavity() {
    SectionView* section = w->sectionView();
    // The section through the largest cavity: its sphere is cut in full. The
    // view from Home (the framework opens on its molecule's plane), then the
    // plane dialog (key P) lays the same plane, (001), through the cavity's
    // centre.
    const Vec3d lcd = (*panel->result())->lcdFraction;
    QTest::mousePress(w->Part<QToolButton>(QStringLiteral("homeButton")), Qt::LeftButton);
    const Mat3d axes = w->model().frame.axes;
    QVERIFY(w->LayPlaneByIndices(0, 0, 1, lcd));
    QCOMPARE(w->model().frame.axes, axes);
    const Vec3f centre{static_cast<float>(lcd[0]), static_cast<float>(lcd[1]), static_cast<float>(lcd[2])};
    QVERIFY(std::fabs(DistanceFromSection(w->model(), centre)) < 0.01f);
    const QImage shaded = section->Picture().copy();
    QVERIFY2(Count(shaded, CavityMark) > 30, "no outline of the largest cavity");
    panel->shadeCheck->setChecked(false);
    const QImage plain = section->Picture().copy();
    QCOMPARE(Count(plain, CavityMark), 0);
    // A channel of 8 A across is a good part of the picture.
    QVERIFY(Differing(shaded, plain) > shaded.width() * shaded.height() / 50);
    panel->shadeCheck->setChecked(true);
  }

  void exportHasTheFieldsOfTheCommandLine() {
    QTemporaryDir dir;
    w->fileName = dir.filePath("bhp.json");
    QTest::mouseClick(panel->exportButton, Qt::LeftButton);
    QFile json(w->fileName);
    QVERIFY(json.open(QIODevice::ReadOnly));
    const QJsonObject o = QJsonDocument::fromJson(json.readAll()).object();
    for (const char* field : {"file", "lcd", "pld", "dimension", "void_fraction",
                              "probe_occupiable_fraction", "accessible_fraction", "surface_area_A2",
                              "surface_area_m2_per_g", "seconds"})
      QVERIFY2(o.contains(field), field);
    QVERIFY(o.value("file").toString().endsWith("BPH_P1.cif"));
    QVERIFY(std::fabs(o.value("lcd").toDouble() - Leading(Value("Largest cavity"))) < 1e-3);
    QCOMPARE(o.value("dimension").toInt(), PublishedDimension);

    w->fileName = dir.filePath("bhp.csv");
    QTest::mouseClick(panel->exportButton, Qt::LeftButton);
    QFile csv(w->fileName);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QString("file,lcd,pld,dimension,void_fraction,probe_occupiable_fraction,"
                               "accessible_fraction,surface_area_A2,surface_area_m2_per_g,"
                               "surface_area_m2_per_cm3,seconds,error"));
    QCOMPARE(lines[1].section(',', 3, 3).toInt(), PublishedDimension);
  }

  void probeLargerThanEveryChannelPassesNowhere() {
    panel->probeEdit->setText("6");
    QTest::mouseClick(panel->analyseButton, Qt::LeftButton);
    QCOMPARE(Value("Dimension").toInt(), 0);
    QCOMPARE(Leading(Value("Accessible fraction")), 0.0);
    panel->probeEdit->setText("x");
    w->boxes.clear();
    QTest::mouseClick(panel->analyseButton, Qt::LeftButton);
    QCOMPARE(w->boxes.size(), 1);
    QCOMPARE(Value("Dimension").toInt(), 0);  // the previous result stays
  }
};

QTEST_MAIN(PoreAnalysisPanelTest)
#include "pore_analysis_panel_test.moc"

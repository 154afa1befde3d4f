// The crystallographer's path through the real window: structure and
// reflections in one step through the open command, atoms kept on a
// reflections-only load with the consistency warning, the plane dialog
// (key P), the peak table and the pore-size plot.
#include <QScreen>
#include <QToolBar>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <cmath>
#include <functional>
#include <memory>

#include "calc/model_crystal.h"
#include "panel_test_support.h"
#include "ui/peak_list_panel.h"
#include "ui/plane_dialog.h"
#include "view/section_plane.h"

using namespace zelka;

namespace {

const QString Data = QStringLiteral(ZELKA_TEST_DATA);
const QString Structure = Data + QStringLiteral("/ntd106c_P-1/P-1.cif");
const QString ReflectionFile = Data + QStringLiteral("/ntd106c_P-1/P-1.fcf");
const QString OtherStructure = Data + QStringLiteral("/cod2004924_P21c/structure.cif");

}  // namespace

class OneStepOpenTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;

  void Start(const QStringList& arguments = {}) {
    w = std::make_unique<PanelWindow>(arguments);
    QVERIFY(QTest::qWaitForWindowExposed(w->form.get()));
  }

  float DistanceOfAtom(const char* label) {
    const int i = FindSite(w->atoms(), label);
    const AtomSite& s = w->atoms().sites.at(i);
    return DistanceFromSection(w->model(), {s.x, s.y, s.z});
  }

  QPushButton* CalculateMapButton() { return w->gridMap->calculateButton; }

 private slots:
  void cleanup() {
    if (w && w->form) w->atoms().unsaved = 0;
    w.reset();
  }

  void structureAndReflectionsInOneStep() {
    Start();
    // File > Open: its dialog offers every kind of file the window reads.
    w->fileName = Structure;
    w->action("openCifAction")->trigger();
    QCOMPARE(w->requests.size(), 1);
    QCOMPARE(w->requests.back().filter.split(";;"),
             QStringList({"Structures and reflections (*.cif *.fcf *.res *.ins *.hkl *.CIF *.FCF "
                          "*.RES *.INS *.HKL)",
                          "CIF (*.cif *.CIF)", "FCF (*.fcf *.FCF)",
                          "SHELX structure (*.res *.ins *.RES *.INS)",
                          "SHELX reflections (*.hkl *.HKL)", "All files (*)"}));
    DataChoicePanel* choice = w->dataChoice();
    QVERIFY(w->dock("dataChoiceDock")->isVisible());
    QVERIFY(choice->partnerBox->isVisible());
    QCOMPARE(choice->partnerBox->text(), QString("Reflections from P-1.fcf"));
    QVERIFY(choice->partnerBox->isChecked());
    QTest::mouseClick(choice->loadButton, Qt::LeftButton);
    QCOMPARE(w->atoms().count(), 42);
    QCOMPARE(w->model().reflections.count(), 3174);
    QVERIFY(w->model().reflections.HasFobs() && w->model().reflections.HasPhases());
    QVERIFY(w->action("atomsOverlayAction")->isChecked());
    QVERIFY(w->dock("gridMapDock")->isVisible());
    QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join("\n")));

    // The map, then the peak list: the top maximum sits on an oxygen atom.
    QTest::mouseClick(CalculateMapButton(), Qt::LeftButton);
    QVERIFY(w->model().grid.HoldsMap());
    QVERIFY(w->trigger("PeaksAction"));
    QVERIFY(w->dock("PeakDock")->isVisible());
    PeakListPanel* peakList = w->Part<PeakListPanel>();
    QTableWidget* table = peakList->table;
    QCOMPARE(table->rowCount(), 40);
    QCOMPARE(table->item(0, 6)->text().left(1), QString("O"));
    // A double-click centres the section on the peak.
    const Vec3d peak = *peakList->position(0);
    const Vec3f p{float(peak[0]), float(peak[1]), float(peak[2])};
    QVERIFY(std::fabs(DistanceFromSection(w->model(), p)) >= 0.01f);
    const QPoint cell = table->visualItemRect(table->item(0, 1)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
    QVERIFY(std::fabs(DistanceFromSection(w->model(), p)) < 0.01f);
    // "Insert atom here" takes the refined position.
    table->setCurrentCell(0, 0);
    QTest::mouseClick(peakList->insertButton, Qt::LeftButton);
    QCOMPARE(w->atoms().count(), 43);
    QCOMPARE(QString::fromStdString(w->atoms().sites.back().label), QString("Q1"));
    QCOMPARE(w->atoms().sites.back().x, p[0]);

    // The next open dialog starts in the folder of the file opened last.
    w->atoms().unsaved = 0;
    w->fileName.clear();
    w->action("openCifAction")->trigger();
    QCOMPARE(w->requests.size(), 2);
    QCOMPARE(w->requests.back().directory, QFileInfo(Structure).absolutePath());
  }

  // Files opened from the command line are read before the window is first
  // shown; the window then keeps its starting size on the screen (it once
  // grew by its own size there, beyond the screen's edges).
  void commandLineOpenKeepsTheWindowOnTheScreen() {
    Start({Structure, QStringLiteral("--plane-atoms"), QStringLiteral("C9,C11,C13")});
    QCoreApplication::processEvents();
    QMainWindow& form = *w->form;
    const QSize screen = form.screen()->availableGeometry().size();
    QVERIFY2(form.width() <= screen.width() && form.height() <= screen.height(),
             qPrintable(QStringLiteral("window %1x%2 on a screen of %3x%4")
                            .arg(form.width()).arg(form.height())
                            .arg(screen.width()).arg(screen.height())));
    QCOMPARE(w->model().display.imageWidth, w->sectionView()->width());
  }

  void bothFilesOnTheCommandLine() {
    Start({OtherStructure, ReflectionFile});
    DataChoicePanel* choice = w->dataChoice();
    QVERIFY(choice->partnerBox->isChecked());
    QCOMPARE(choice->partnerBox->text(), QString("Reflections from P-1.fcf"));
    QTest::mouseClick(choice->loadButton, Qt::LeftButton);
    QCOMPARE(w->model().reflections.count(), 3174);
    QCOMPARE(w->atoms().count(), 29);
    // Another crystal's reflections are loaded with a warning naming both cells.
    const QStringList boxes = w->Texts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.front().contains("7.9492 8.9757 11.3745") && boxes.front().contains("7.8520"),
             qPrintable(boxes.front()));
  }

  void reflectionsAloneKeepTheAtomsShown() {
    Start({Structure});
    DataChoicePanel* choice = w->dataChoice();
    choice->partnerBox->setChecked(false);
    QTest::mouseClick(choice->loadButton, Qt::LeftButton);
    QCOMPARE(w->model().reflections.count(), 0);
    QVERIFY(w->action("atomsOverlayAction")->isChecked());
    QVERIFY(w->Open(ReflectionFile));
    QVERIFY(w->dock("dataChoiceDock")->isVisible());
    QVERIFY(!choice->partnerBox->isVisible());
    QVERIFY(!choice->atomsBox->isEnabled());
    QTest::mouseClick(choice->loadButton, Qt::LeftButton);
    QVERIFY(w->action("atomsOverlayAction")->isChecked());
    QCOMPARE(w->atoms().count(), 42);
    QCOMPARE(w->model().reflections.count(), 3174);
    QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join("\n")));
  }

  void planeDialogThroughThreeAtoms() {
    Start({Structure});
    w->dataChoice()->partnerBox->setChecked(false);
    QTest::mouseClick(w->dataChoice()->loadButton, Qt::LeftButton);
    QVERIFY(w->LayPlane([](PlaneDialog& dialog) {
      dialog.throughAtoms->setChecked(true);
      dialog.atom1->setEditText("C9");
      dialog.atom2->setEditText("C11");
      dialog.atom3->setEditText("C13");
    }));
    for (const char* label : {"C9", "C11", "C13"}) QVERIFY(std::fabs(DistanceOfAtom(label)) < 0.01f);
    // The cursor cross stands at the centre of the three atoms.
    QCOMPARE(w->cross().x(), static_cast<int>(w->model().frame.anchorX));
    // Centred on an atom: the orientation stays.
    const Mat3d axes = w->model().frame.axes;
    QVERIFY(w->LayPlane([](PlaneDialog& dialog) {
      dialog.centreOnAtom->setChecked(true);
      dialog.centreAtom->setEditText("O1");
    }));
    QCOMPARE(w->model().frame.axes, axes);
    QVERIFY(std::fabs(DistanceOfAtom("O1")) < 0.01f);
  }

  void poreSizePlotAfterARun() {
    Start({Structure});
    QTest::mouseClick(w->dataChoice()->loadButton, Qt::LeftButton);
    QTest::mouseClick(CalculateMapButton(), Qt::LeftButton);
    QTemporaryDir dir;
    const QString out = dir.filePath("psd.txt");
    w->fileName = out;
    QVERIFY(w->trigger("poreSizeAction"));
    QVERIFY(w->dock("poreSizeDock")->isVisible());
    QVERIFY(w->psd->levelLabel->text().contains("e/A^3"));  // the level's unit
    TypeInto(w->psd->levelEdit, "1");
    TypeInto(w->psd->pointsEdit, "2000");
    QTest::mouseClick(w->psd->calculateButton, Qt::LeftButton);
    QVERIFY(QFileInfo::exists(out));
    QDockWidget* plot = w->dock("PoreSizePlotDock");
    QVERIFY(plot->isVisible());
    auto* chart = qobject_cast<QChartView*>(plot->widget());
    QVERIFY(chart);
    QVERIFY(chart->chart()->title().startsWith("Porosity "));
  }
};

QTEST_MAIN(OneStepOpenTest)
#include "one_step_open_test.moc"

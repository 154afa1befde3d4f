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
#include "ui/file_dialogs.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/peak_list_panel.h"
#include "ui/plane_dialog.h"
#include "ui/section_tools.h"
#include "ui/data_choice_panel.h"
#include "ui/grid_map_panel.h"
#include "ui/pore_size_panel.h"
#include "ui/section_view.h"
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

  std::unique_ptr<MainWindow> form;
  QStringList boxes;

  void Start(const QStringList& arguments = {}) {
    form = std::make_unique<MainWindow>(arguments);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }

  float DistanceOfAtom(const char* label) {
    const int i = FindSite(form->atoms(), label);
    const AtomSite& s = form->atoms().sites.at(i);
    return DistanceFromSection(form->model(), {s.x, s.y, s.z});
  }

  QPushButton* CalculateMapButton() { return form->gridMapPanel->calculateButton; }

 private slots:
  void init() {
    boxes.clear();
    SetMessageHandler([this](MessageKind, const QString& text) {
      boxes << text;
      return false;
    });
    SetFileDialogHandler({});
  }

  void cleanup() {
    if (form) {
      form->atoms().unsaved = 0;
      form.reset();
    }
    SetMessageHandler({});
    SetFileDialogHandler({});
  }

  void structureAndReflectionsInOneStep() {
    Start();
    QString filters;
    SetFileDialogHandler([&](const FileDialogRequest& request) {
      filters = request.filter;
      return Structure;
    });
    form->openCifAction->trigger();
    QCOMPARE(filters.split(";;"),
             QStringList({"Structures and reflections (*.cif *.fcf *.res *.ins *.hkl *.CIF *.FCF "
                          "*.RES *.INS *.HKL)",
                          "CIF (*.cif *.CIF)", "FCF (*.fcf *.FCF)",
                          "SHELX structure (*.res *.ins *.RES *.INS)",
                          "SHELX reflections (*.hkl *.HKL)", "All files (*)"}));
    QVERIFY(form->dataChoiceDock->isVisible());
    QVERIFY(form->dataChoice->partnerBox->isVisible());
    QCOMPARE(form->dataChoice->partnerBox->text(), QString("Reflections from P-1.fcf"));
    QVERIFY(form->dataChoice->partnerBox->isChecked());
    QTest::mouseClick(form->dataChoice->loadButton, Qt::LeftButton);
    QCOMPARE(form->atoms().count(), 42);
    QCOMPARE(form->model().reflections.count(), 3174);
    QVERIFY(form->model().reflections.HasFobs() && form->model().reflections.HasPhases());
    QVERIFY(form->atomsOverlayAction->isChecked());
    QVERIFY(form->gridMapDock->isVisible());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join("\n")));

    // The map, then the peak list: the top maximum sits on an oxygen atom.
    QTest::mouseClick(CalculateMapButton(), Qt::LeftButton);
    QVERIFY(form->model().grid.HoldsMap());
    form->tools->peaksAction->trigger();
    QVERIFY(form->tools->peakDock->isVisible());
    QTableWidget* table = form->tools->peakList->table;
    QCOMPARE(table->rowCount(), 40);
    QCOMPARE(table->item(0, 6)->text().left(1), QString("O"));
    // A double-click centres the section on the peak.
    const Vec3d peak = *form->tools->peakList->position(0);
    emit table->cellDoubleClicked(0, 1);
    const Vec3f p{float(peak[0]), float(peak[1]), float(peak[2])};
    QVERIFY(std::fabs(DistanceFromSection(form->model(), p)) < 0.01f);
    // "Insert atom here" takes the refined position.
    table->setCurrentCell(0, 0);
    QTest::mouseClick(form->tools->peakList->insertButton, Qt::LeftButton);
    QCOMPARE(form->atoms().count(), 43);
    QCOMPARE(QString::fromStdString(form->atoms().sites.back().label), QString("Q1"));
    QCOMPARE(form->atoms().sites.back().x, p[0]);

    // The next open dialog starts in the folder of the file opened last.
    form->atoms().unsaved = 0;
    QString folder;
    SetFileDialogHandler([&](const FileDialogRequest& request) {
      folder = request.directory;
      return QString();
    });
    form->openCifAction->trigger();
    QCOMPARE(folder, QFileInfo(Structure).absolutePath());
  }

  // Files opened from the command line are read before the window is first
  // shown; the window then keeps its starting size on the screen (it once
  // grew by its own size there, beyond the screen's edges).
  void commandLineOpenKeepsTheWindowOnTheScreen() {
    Start({Structure, QStringLiteral("--plane-atoms"), QStringLiteral("C9,C11,C13")});
    QCoreApplication::processEvents();
    const QSize screen = form->screen()->availableGeometry().size();
    QVERIFY2(form->width() <= screen.width() && form->height() <= screen.height(),
             qPrintable(QStringLiteral("window %1x%2 on a screen of %3x%4")
                            .arg(form->width()).arg(form->height())
                            .arg(screen.width()).arg(screen.height())));
    QCOMPARE(form->model().display.imageWidth, form->sectionView->width());
  }

  void bothFilesOnTheCommandLine() {
    Start({OtherStructure, ReflectionFile});
    QVERIFY(form->dataChoice->partnerBox->isChecked());
    QCOMPARE(form->dataChoice->partnerBox->text(), QString("Reflections from P-1.fcf"));
    QTest::mouseClick(form->dataChoice->loadButton, Qt::LeftButton);
    QCOMPARE(form->model().reflections.count(), 3174);
    QCOMPARE(form->atoms().count(), 29);
    // Another crystal's reflections are loaded with a warning naming both cells.
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.front().contains("7.9492 8.9757 11.3745") && boxes.front().contains("7.8520"),
             qPrintable(boxes.front()));
  }

  void reflectionsAloneKeepTheAtomsShown() {
    Start({Structure});
    form->dataChoice->partnerBox->setChecked(false);
    QTest::mouseClick(form->dataChoice->loadButton, Qt::LeftButton);
    QCOMPARE(form->model().reflections.count(), 0);
    QVERIFY(form->atomsOverlayAction->isChecked());
    QVERIFY(form->openCif(ReflectionFile));
    QVERIFY(!form->dataChoice->partnerBox->isVisible());
    QVERIFY(!form->dataChoice->atomsBox->isEnabled());
    QTest::mouseClick(form->dataChoice->loadButton, Qt::LeftButton);
    QVERIFY(form->atomsOverlayAction->isChecked());
    QCOMPARE(form->atoms().count(), 42);
    QCOMPARE(form->model().reflections.count(), 3174);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join("\n")));
  }

  void planeDialogThroughThreeAtoms() {
    Start({Structure});
    form->dataChoice->partnerBox->setChecked(false);
    QTest::mouseClick(form->dataChoice->loadButton, Qt::LeftButton);
    // The dialog's request, laid as its OK lays it.
    QStringList labels;
    for (const AtomSite& site : form->atoms().sites) labels << QString::fromStdString(site.label);
    PlaneDialog dialog(labels, form.get());
    dialog.throughAtoms->setChecked(true);
    dialog.atom1->setEditText("C9");
    dialog.atom2->setEditText("C11");
    dialog.atom3->setEditText("C13");
    auto request = dialog.request();
    QVERIFY2(request.ok(), request.ok() ? "" : request.reason().c_str());
    QVERIFY(form->tools->ShowPlane(*request));
    for (const char* label : {"C9", "C11", "C13"}) QVERIFY(std::fabs(DistanceOfAtom(label)) < 0.01f);
    QCOMPARE(form->cursorX, static_cast<int>(form->model().frame.anchorX));
    // Centred on an atom: the orientation stays.
    const Mat3d axes = form->model().frame.axes;
    dialog.centreOnAtom->setChecked(true);
    dialog.centreAtom->setEditText("O1");
    request = dialog.request();
    QVERIFY(request.ok());
    QVERIFY(form->tools->ShowPlane(*request));
    QCOMPARE(form->model().frame.axes, axes);
    QVERIFY(std::fabs(DistanceOfAtom("O1")) < 0.01f);
  }

  void poreSizePlotAfterARun() {
    Start({Structure});
    QTest::mouseClick(form->dataChoice->loadButton, Qt::LeftButton);
    QTest::mouseClick(CalculateMapButton(), Qt::LeftButton);
    QTemporaryDir dir;
    const QString out = dir.filePath("psd.txt");
    SetFileDialogHandler([&](const FileDialogRequest&) { return out; });
    QVERIFY(form->poreSizePanel->levelLabel->text().contains("e/A^3"));  // the level's unit
    QLineEdit* level = form->poreSizePanel->levelEdit;
    QLineEdit* points = form->poreSizePanel->pointsEdit;
    QPushButton* run = form->poreSizePanel->calculateButton;
    level->setText("1");
    points->setText("2000");
    QTest::mouseClick(run, Qt::LeftButton);
    QVERIFY(QFileInfo::exists(out));
    QVERIFY(form->tools->poreSizePlotDock->isVisible());
    auto* chart = qobject_cast<QChartView*>(form->tools->poreSizePlotDock->widget());
    QVERIFY(chart);
    QVERIFY(chart->chart()->title().startsWith("Porosity "));
  }
};

QTEST_MAIN(OneStepOpenTest)
#include "one_step_open_test.moc"

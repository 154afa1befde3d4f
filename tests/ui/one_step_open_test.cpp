// The crystallographer's path through the real window: structure and
// reflections in one step through the real open dialog, atoms kept on a
// reflections-only load with the consistency warning, the plane dialog
// (key P), the peak table and the pore-size plot.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <cmath>
#include <functional>
#include <memory>

#include "calc/model_crystal.h"
#include "ui/file_dialogs.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/options_dialog.h"
#include "ui/peak_list_panel.h"
#include "ui/plane_dialog.h"
#include "ui/section_image.h"
#include "ui/section_tools.h"
#include "ui/window_link.h"
#include "view/section_plane.h"

using namespace zelka;

namespace {

const QString Data = QStringLiteral(ZELKA_TEST_DATA);
const QString Structure = Data + QStringLiteral("/ntd106c_P-1/P-1.cif");
const QString ReflectionFile = Data + QStringLiteral("/ntd106c_P-1/P-1.fcf");
const QString OtherStructure = Data + QStringLiteral("/cod2004924_P21c/structure.cif");

// Answers the next visible top-level widget of type T (polled from the event loop).
template <typename T>
void WhenShown(std::function<void(T*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<T*>(w); dialog && dialog->isVisible()) {
        timer->stop();
        timer->deleteLater();
        act(dialog);
        return;
      }
    }
  });
  timer->start();
}

}  // namespace

class OneStepOpenTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm1> form;
  QStringList boxes;

  void Start(const QStringList& arguments = {}) {
    form = std::make_unique<TForm1>(arguments);
    form->Form2 = new TForm2(MakeWindowLink(*form), form.get());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }

  float DistanceOfAtom(const char* label) {
    const int i = FindSite(form->Atoms(), label);
    const AtomSite& s = form->Atoms().sites.at(i);
    return DistanceFromSection(form->Model(), {s.x, s.y, s.z});
  }

  QPushButton* CalculateMapButton() { return form->Panel6->findChild<QPushButton*>("CalcOk"); }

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
      form->Atoms().unsaved = 0;
      form.reset();
    }
    SetMessageHandler({});
    SetFileDialogHandler({});
  }

  void structureAndReflectionsInOneStepThroughTheRealDialog() {
    Start();
    QStringList filters;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
      filters = dialog->nameFilters();
      dialog->selectFile(Structure);
      static_cast<QDialog*>(dialog)->accept();
    });
    form->OpenCIF1->trigger();
    QCOMPARE(filters, QStringList({"Structures and reflections (*.cif *.fcf *.CIF *.FCF)",
                                   "CIF (*.cif *.CIF)", "FCF (*.fcf *.FCF)", "All files (*)"}));
    QVERIFY(form->Panel5->isVisible());
    QVERIFY(form->PartnerChBox->isVisible());
    QCOMPARE(form->PartnerChBox->text(), QString("Reflections from P-1.fcf"));
    QVERIFY(form->PartnerChBox->isChecked());
    QTest::mouseClick(form->LoadOk, Qt::LeftButton);
    QCOMPARE(form->Atoms().count(), 42);
    QCOMPARE(form->Model().reflections.count(), 3174);
    QVERIFY(form->Model().reflections.HasFobs() && form->Model().reflections.HasPhases());
    QVERIFY(form->AtomsOnOff->isChecked());
    QVERIFY(form->Panel6->isVisible());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join("\n")));

    // The map, then the peak list: the top maximum sits on an oxygen atom.
    QTest::mouseClick(CalculateMapButton(), Qt::LeftButton);
    QVERIFY(form->Model().grid.HoldsMap());
    form->Tools->peaksAction->trigger();
    QVERIFY(form->Tools->peakDock->isVisible());
    QTableWidget* table = form->Tools->peakList->table;
    QCOMPARE(table->rowCount(), 40);
    QCOMPARE(table->item(0, 6)->text().left(1), QString("O"));
    // A double-click centres the section on the peak.
    const Vec3d peak = *form->Tools->peakList->position(0);
    const QRect cell = table->visualItemRect(table->item(0, 1));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    const Vec3f p{float(peak[0]), float(peak[1]), float(peak[2])};
    QVERIFY(std::fabs(DistanceFromSection(form->Model(), p)) < 0.01f);
    // "Insert atom here" takes the refined position.
    table->setCurrentCell(0, 0);
    QTest::mouseClick(form->Tools->peakList->insertButton, Qt::LeftButton);
    QCOMPARE(form->Atoms().count(), 43);
    QCOMPARE(QString::fromStdString(form->Atoms().sites.back().label), QString("Q1"));
    QCOMPARE(form->Atoms().sites.back().x, p[0]);

    // The next open dialog starts in the folder of the file opened last.
    QString folder;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
      folder = dialog->directory().absolutePath();
      dialog->reject();
    });
    form->OpenCIF1->trigger();
    QCOMPARE(folder, QFileInfo(Structure).absolutePath());
  }

  void bothFilesOnTheCommandLine() {
    Start({OtherStructure, ReflectionFile});
    QVERIFY(form->PartnerChBox->isChecked());
    QCOMPARE(form->PartnerChBox->text(), QString("Reflections from P-1.fcf"));
    QTest::mouseClick(form->LoadOk, Qt::LeftButton);
    QCOMPARE(form->Model().reflections.count(), 3174);
    QCOMPARE(form->Atoms().count(), 29);
    // Another crystal's reflections are loaded with a warning naming both cells.
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.front().contains("7.9492 8.9757 11.3745") && boxes.front().contains("7.8520"),
             qPrintable(boxes.front()));
  }

  void reflectionsAloneKeepTheAtomsShown() {
    Start({Structure});
    form->PartnerChBox->setChecked(false);
    QTest::mouseClick(form->LoadOk, Qt::LeftButton);
    QCOMPARE(form->Model().reflections.count(), 0);
    QVERIFY(form->AtomsOnOff->isChecked());
    QCOMPARE(form->OpenCif(ReflectionFile), 1);
    QVERIFY(!form->PartnerChBox->isVisible());
    QVERIFY(!form->AtomsChBox->isEnabled());
    QTest::mouseClick(form->LoadOk, Qt::LeftButton);
    QVERIFY(form->AtomsOnOff->isChecked());
    QCOMPARE(form->Atoms().count(), 42);
    QCOMPARE(form->Model().reflections.count(), 3174);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join("\n")));
  }

  void planeDialogThroughThreeAtomsByKeyP() {
    Start({Structure});
    form->PartnerChBox->setChecked(false);
    QTest::mouseClick(form->LoadOk, Qt::LeftButton);
    WhenShown<PlaneDialog>([](PlaneDialog* dialog) {
      dialog->throughAtoms->setChecked(true);
      dialog->atom1->setEditText("C9");
      dialog->atom2->setEditText("C11");
      dialog->atom3->setEditText("C13");
      dialog->accept();
    });
    QTest::keyClick(form->Image1, Qt::Key_P);
    for (const char* label : {"C9", "C11", "C13"}) QVERIFY(std::fabs(DistanceOfAtom(label)) < 0.01f);
    QCOMPARE(form->CursorX, static_cast<int>(form->Model().frame.anchorX));
    // Centred on an atom: the orientation stays.
    const Mat3d axes = form->Model().frame.axes;
    WhenShown<PlaneDialog>([](PlaneDialog* dialog) {
      dialog->centreOnAtom->setChecked(true);
      dialog->centreAtom->setEditText("O1");
      dialog->accept();
    });
    form->Tools->planeAction->trigger();
    QCOMPARE(form->Model().frame.axes, axes);
    QVERIFY(std::fabs(DistanceOfAtom("O1")) < 0.01f);
  }

  void poreSizePlotAfterARun() {
    Start({Structure});
    QTest::mouseClick(form->LoadOk, Qt::LeftButton);
    QTest::mouseClick(CalculateMapButton(), Qt::LeftButton);
    QTemporaryDir dir;
    const QString out = dir.filePath("psd.txt");
    SetFileDialogHandler([&](const FileDialogRequest&) { return out; });
    auto* level = form->PSDdialog->findChild<QLineEdit*>("PSDlevel");
    auto* points = form->PSDdialog->findChild<QLineEdit*>("PSDpoints");
    auto* run = form->PSDdialog->findChild<QPushButton*>("PSDrun");
    auto* label = form->PSDdialog->findChild<QLabel*>("Label5");
    QVERIFY(level && points && run && label);
    QVERIFY(label->text().contains("e/A^3"));
    level->setText("1");
    points->setText("2000");
    QTest::mouseClick(run, Qt::LeftButton);
    QVERIFY(QFileInfo::exists(out));
    QVERIFY(form->Tools->poreSizePlotDock->isVisible());
    auto* chart = qobject_cast<QChartView*>(form->Tools->poreSizePlotDock->widget());
    QVERIFY(chart);
    QVERIFY(chart->chart()->title().startsWith("Porosity "));
  }
};

QTEST_MAIN(OneStepOpenTest)
#include "one_step_open_test.moc"

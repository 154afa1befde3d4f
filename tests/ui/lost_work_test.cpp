// Faults that lost work or showed stale state, driven through the real window:
// a key acting more than once, edits that never counted as unsaved, peaks and
// pore sizes of a structure no longer shown, a contour failure that vanished
// from the status line, and atoms of another cell.
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "calc/model_crystal.h"
#include "panel_test_support.h"
#include "ui/peak_list_panel.h"
#include "ui/plane_dialog.h"
#include "ui/section_tools.h"

using namespace zelka;

class LostWorkTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;

  // The bundled example's structure with its reflections and the Fobs map.
  void LoadExampleWithMap() {
    w->LoadPair("ntd106c_P-1/P-1.cif", "ntd106c_P-1/P-1.fcf");
    QVERIFY(w->gridMap->calculateMap());
    QVERIFY(w->model().grid.HoldsMap());
  }

  void FindPeaks() {
    w->Part<SectionTools>()->peaksAction->setEnabled(true);
    w->Part<SectionTools>()->peaksAction->trigger();
    QVERIFY(w->Part<SectionTools>()->peakDock->isVisible());
    QVERIFY(w->Part<SectionTools>()->peakList->table->rowCount() > 0);
  }

 private slots:
  void init() { w = std::make_unique<PanelWindow>(); }
  void cleanup() {
    if (w && w->form) w->atoms().unsaved = 0;
    w.reset();
  }

  void planeKeyInThePeakListOpensOneDialog() {
    LoadExampleWithMap();
    FindPeaks();
    // The button keeps the focus after a click and leaves P to its parents.
    QPushButton* find = w->Part<SectionTools>()->peakList->findButton;
    find->setFocus();
    int opened = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<PlaneDialog*>(QApplication::activeModalWidget())) {
        ++opened;
        // The key comes up while the dialog is open, as it does under the hand.
        QTest::keyRelease(dialog, Qt::Key_P);
        dialog->reject();
      }
    });
    closer.start(10);
    QTest::keyPress(find, Qt::Key_P);
    QCOMPARE(opened, 1);
  }

  void everyEditIsUnsavedUntilSaved() {
    w->Load("ntd106c_P-1/P-1.cif", true, true, true, false);
    QMainWindow& form = *w->form;
    const int atoms = w->atoms().count();
    QVERIFY(!w->atoms().unsaved);
    QVERIFY(!form.windowTitle().startsWith('*'));
    w->atomPanel->showAtom(FindSite(w->atoms(), "C9"));
    QTest::mouseClick(w->atomPanel->deleteButton, Qt::LeftButton);
    QCOMPARE(w->atoms().count(), atoms - 1);
    QVERIFY(w->atoms().unsaved);
    // Closing asks, and No keeps the window open with the edit.
    w->answerYes = false;
    QVERIFY(!form.close());
    QCOMPARE(w->boxes.size(), 1);
    QVERIFY(w->boxes.last().text.startsWith("Atoms are not saved"));

    // Saved as CIF: another file may be opened without a question.
    QTemporaryDir dir;
    w->fileName = dir.filePath("edited.cif");
    w->action("saveCifAction")->setEnabled(true);
    w->action("saveCifAction")->trigger();
    QVERIFY(QFile::exists(w->fileName));
    QVERIFY(!w->atoms().unsaved);
    w->boxes.clear();
    w->fileName.clear();  // the open dialog is cancelled
    const qsizetype asked = w->requests.size();
    w->action("openCifAction")->trigger();
    QCOMPARE(w->requests.size(), asked + 1);  // the dialog came up without a question
    QVERIFY(w->boxes.isEmpty());
  }

  void openingAnotherStructureForgetsPeaksAndPoreSizes() {
    LoadExampleWithMap();
    FindPeaks();
    w->session().figures.largestCavity = 8.4;
    w->Part<SectionTools>()->ShowPoreSizes(PoreSizeResult{});
    QVERIFY(w->Part<SectionTools>()->poreSizePlotDock->isVisible());
    PeakListPanel* peaks = w->Part<SectionTools>()->peakList;
    peaks->table->setCurrentCell(0, 0);
    QVERIFY(peaks->insertButton->isEnabled());

    w->Load("unmerged_P2c/low_order.cif", true, true, false, true);
    QCOMPARE(peaks->table->rowCount(), 0);
    QVERIFY(!peaks->insertButton->isEnabled());
    QVERIFY(!peaks->position(0).has_value());
    QVERIFY(!w->Part<SectionTools>()->poreSizePlotDock->isVisible());
    QVERIFY(!w->statusText().contains("cavity"));
  }

  void aCellWithoutAtomsDropsTheOldAtoms() {
    w->Load("ntd106c_P-1/P-1.cif", true, true, true, false);
    QCOMPARE(w->atoms().count(), 42);
    // The data choice offers no atoms for a file without them.
    w->Load("unmerged_P2c/low_order.cif", true, true, false, true);
    QCOMPARE(w->atoms().count(), 0);
    // The reflections of the same crystal keep the atoms shown, with their cell too.
    for (bool lattice : {false, true}) {
      w->Load("ntd106c_P-1/P-1.cif", true, true, true, false);
      w->Load("ntd106c_P-1/P-1.fcf", lattice, lattice, false, true);
      QCOMPARE(w->atoms().count(), 42);
    }
  }

  void contoursThatCannotBeDrawnSayWhyInTheStatusLine() {
    LoadExampleWithMap();
    Settings& settings = w->session().settings;
    settings.look.figure.contours.enabled = true;
    settings.look.figure.contours.unit = ContourUnit::Absolute;
    settings.look.figure.contours.first = 0.001f;
    settings.look.figure.contours.step = 0.001f;
    // Any repaint: the cell drawn and taken off again.
    w->action("cellOverlayAction")->trigger();
    w->action("cellOverlayAction")->trigger();
    const QString status = w->statusText();
    QVERIFY2(status.contains("Fobs"), qPrintable(status));  // the map's own figures stay
    QVERIFY2(status.contains("level"), qPrintable(status));  // and the reason follows
  }
};

QTEST_MAIN(LostWorkTest)
#include "lost_work_test.moc"

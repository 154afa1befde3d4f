// Drives the real main window: start-up with a file on the command line, the
// choice panels, the prepared view, the menus' enabling, help, closing and the
// clipboard. Message boxes and file dialogs are answered through their seams.
#include <QMenuBar>
#include <QToolBar>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "classic_look.h"
#include "panel_test_support.h"

using namespace zelka;

namespace {

const QString Data = QStringLiteral(ZELKA_TEST_DATA);
// The bundled example: one block with cell, symmetry, atoms and reflections.
const QString Example = Data + QStringLiteral("/../../examples/ntd106c_P-1.cif");
const QString StructureOnly = Data + QStringLiteral("/ntd106c_P-1/P-1.cif");
const QString ReflectionsFile = Data + QStringLiteral("/ntd106c_P-1/P-1.fcf");
const QString ThreeBlocks = Data + QStringLiteral("/awkward/finalcif_multi.cif");
const QString NoCrystalBlocks = Data + QStringLiteral("/awkward/gemmi_misc.cif");

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;

  // Creates the window as the program does, opening `arguments`.
  void Start(const QStringList& arguments = {}) {
    w = std::make_unique<PanelWindow>(arguments);
    QVERIFY(QTest::qWaitForWindowExposed(w->form.get()));
  }

  // Loads every group that the data-choice panel offers.
  void LoadOffered() {
    QVERIFY(w->dock("dataChoiceDock")->isVisible());
    QTest::mouseClick(w->dataChoice()->loadButton, Qt::LeftButton);
  }

  // A release on the section with no press before it, as that of the click
  // which ended a dialog or panel, away from the cross: true when it was
  // taken as a click on the section (the cross moved there).
  bool LoneReleaseMovesTheCross() {
    const QPoint at = w->cross() == QPoint(40, 30) ? QPoint(60, 50) : QPoint(40, 30);
    QTest::mouseRelease(w->sectionView(), Qt::LeftButton, {}, at);
    return w->cross() == at;
  }

  QToolButton* Button(const char* name) const { return w->Part<QToolButton>(QLatin1String(name)); }

 private slots:
  void cleanup() {
    if (w) w->atoms().unsaved = 0;  // no question while tearing down
    w.reset();
  }

  void emptyWindowAtStart() {
    Start();
    QCOMPARE(w->form->windowTitle(), QString("Zelka"));
    QVERIFY(!w->sectionView()->isVisible());
    // The tool bar is in its place but does nothing yet.
    QVERIFY(w->navigationBar()->isVisible());
    QVERIFY(!w->navigationBar()->isEnabled());
    QVERIFY(!Button("fourierButton")->isEnabled());
    QCOMPARE(w->model().display.densityMode, DensityMode::None);
    QVERIFY(w->boxes.isEmpty());
    for (const char* panel : {"atomDock", "blockChooserDock", "dataChoiceDock", "gridMapDock", "poreSizeDock"})
      QVERIFY2(!w->dock(panel)->isVisible(), panel);
    QVERIFY(!w->optionsDialog()->isVisible());
    // Keys do nothing before a lattice is shown.
    const Mat3d axes = w->model().frame.axes;
    QTest::keyClick(w->form.get(), Qt::Key_Left);
    QTest::keyClick(w->form.get(), Qt::Key_7);
    QCOMPARE(w->model().frame.axes, axes);
    QCOMPARE(w->model().display.rotationAngle, 5.0f);
  }

  void menusAndPopupAsDesigned() {
    Start();
    QMenu* fileMenu = w->menu("fileMenu");
    QCOMPARE(fileMenu->title(), QString("&File"));
    QStringList file;
    for (QAction* a : fileMenu->actions())
      file << (a->isSeparator() ? QString("-") : a->text());
    QCOMPARE(file, QStringList({"Open...", "Recent", "-", "Map to Clipboard", "Save GRD Map", "Save Atoms",
                                "Save CIF", "Save CIF As...", "-", "Export Image...", "Save Map As...",
                                "Print...", "-", "E&xit"}));
    QCOMPARE(w->action("openCifAction")->shortcut(), QKeySequence("Ctrl+O"));
    QCOMPARE(w->action("copyMapAction")->shortcut(), QKeySequence("Ctrl+C"));
    // Ctrl+S saves the structure, as everywhere; the map and the atom file have none.
    QCOMPARE(w->action("saveCifAction")->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(w->action("saveCifAsAction")->shortcut(), QKeySequence("Ctrl+Shift+S"));
    QVERIFY(w->action("saveGridMapAction")->shortcut().isEmpty());
    QVERIFY(w->action("saveAtomsAction")->shortcut().isEmpty());
    QCOMPARE(w->action("undoAction")->shortcut(), QKeySequence("Ctrl+Z"));
    QCOMPARE(w->action("redoAction")->shortcut(), QKeySequence("Ctrl+Shift+Z"));
    QCOMPARE(w->action("gridMapAction")->shortcut(), QKeySequence("Ctrl+M"));
    QCOMPARE(w->action("helpAction")->shortcut(), QKeySequence("F1"));
    QCOMPARE(w->menu("calculateMenu")->title(), QString("Calculate"));
    QMenu* viewMenu = w->menu("viewMenu");
    QStringList popup;
    for (QAction* a : viewMenu->actions())
      popup << (a->isSeparator() ? QString("-") : a->text());
    QCOMPARE(popup, QStringList({"Map Options", "-", "Atoms             On/Off",
                                 "Unit Cell          On/Off", "Negative Part On/Off",
                                 "Grid-Map        On/Off", "-", "Fit Cell", "Fit Molecule"}));
    // The same menu is the menu bar's View menu.
    QVERIFY(w->form->menuBar()->actions().contains(viewMenu->menuAction()));
    QCOMPARE(viewMenu->title(), QString("&View"));
    QVERIFY(w->action("atomsOverlayAction")->isChecked() && w->action("cellOverlayAction")->isChecked());
    QVERIFY(!w->action("negativeOverlayAction")->isEnabled() &&
            !w->action("gridMapOverlayAction")->isEnabled());
    // The menus' own enabling, as they open.
    w->aboutToShow("fileMenu");
    w->aboutToShow("calculateMenu");
    for (const char* name : {"copyMapAction", "saveGridMapAction", "saveAtomsAction", "saveCifAction",
                             "gridMapAction", "poreSizeAction"})
      QVERIFY2(!w->action(name)->isEnabled(), name);
    QVERIFY(w->action("openCifAction")->isEnabled() && w->action("exitAction")->isEnabled() &&
            w->action("helpAction")->isEnabled());
  }

  void commandLineFileOffersAllFourGroups() {
    Start({Example});
    QVERIFY(w->boxes.isEmpty());
    QVERIFY(!w->dock("blockChooserDock")->isVisible());  // one block: no chooser
    QVERIFY(w->dock("dataChoiceDock")->isVisible());
    QVERIFY(w->choiceOpen());
    DataChoicePanel* choice = w->dataChoice();
    for (QCheckBox* box : {choice->latticeBox, choice->symmetryBox, choice->atomsBox, choice->reflectionsBox})
      QVERIFY2(box->isEnabled() && box->isChecked(), qPrintable(box->text()));
    QCOMPARE(w->dock("dataChoiceDock")->focusWidget(), static_cast<QWidget*>(choice->loadButton));

    // The read-out below is that of the plane through the cell centre.
    UseClassicLook(*w->form, 0, 0);
    LoadOffered();
    QVERIFY(!w->dock("dataChoiceDock")->isVisible());
    QVERIFY(!w->choiceOpen());
    QVERIFY(w->dock("gridMapDock")->isVisible());  // reflections offer the grid map
    QVERIFY(w->sectionView()->isVisible());
    // The section takes the room the window gives it; the cursor is at its centre.
    const QSize room = w->Part<QWidget>("sectionArea")->size();
    QCOMPARE(w->sectionView()->size(), room);
    QCOMPARE(w->sectionView()->Picture().size(), room);
    QCOMPARE(w->cross(), QPoint(room.width() / 2, room.height() / 2));
    QVERIFY(w->navigationBar()->isVisible() && w->navigationBar()->isEnabled());
    QVERIFY(w->action("saveAtomsAction")->isEnabled() && w->action("copyMapAction")->isEnabled());
    // The block name is the rest of the "data_" line, here with its trailing blank.
    QCOMPARE(w->statusText(), QString(" [ Data : p-1 ]   [ Maximum : 0.000 ]   [ Minimum : 0.000 ]"
                                      "   [ Reflections : 3174 unique of 3174 ]"));
    // The options in force are the dialog's texts: angle 3, step 0.2, block 3.
    QCOMPARE(w->model().display.rotationAngle, 3.0f);
    QCOMPARE(w->model().display.pixelBlock, 3);
    QCOMPARE(w->atoms().count(), 42);
    QVERIFY(w->model().reflections.count() > 3000);
    // After Home the cursor point is the cell centre, shown in the read-out.
    QVERIFY2(w->readout()->text().startsWith("  [ X : 0.5"), qPrintable(w->readout()->text()));
    QVERIFY(w->readout()->text().contains("[ Value : 0.000 ]"));

    // Menus after the load.
    w->aboutToShow("fileMenu");
    QVERIFY(w->action("saveAtomsAction")->isEnabled() && w->action("saveCifAction")->isEnabled());
    QVERIFY(!w->action("saveGridMapAction")->isEnabled());
    w->aboutToShow("calculateMenu");
    QVERIFY(w->action("gridMapAction")->isEnabled());
    QVERIFY(w->action("poreSizeAction")->isEnabled());  // on the atoms' hard spheres, before any map
    // The release that follows the closing panel is not a click on the section;
    // the next one is.
    const QPoint cross = w->cross();
    QTest::mouseRelease(w->sectionView(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(w->cross(), cross);
    QTest::mouseRelease(w->sectionView(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(w->cross(), QPoint(10, 10));
  }

  void imageTakesTheOptionsSize() {
    Start();
    w->optionsDialog()->widthEdit->setText("300");
    w->optionsDialog()->heightEdit->setText("200");
    QVERIFY(w->Open(StructureOnly));
    w->dataChoice()->partnerBox->setChecked(false);  // the file alone
    LoadOffered();
    // The window shrank so that the section has the size typed.
    QCOMPARE(w->sectionView()->size(), QSize(300, 200));
    QCOMPARE(w->sectionView()->Picture().size(), QSize(300, 200));
    QCOMPARE(w->cross(), QPoint(150, 100));
    QCOMPARE(w->model().display.imageWidth, 300);
    QVERIFY(!w->dock("gridMapDock")->isVisible());  // no reflections in this file
    w->aboutToShow("calculateMenu");
    QVERIFY(w->action("gridMapAction")->isEnabled());  // "Fcalc from model" on its atoms
  }

  void windowGrowsForALargerImage() {
    Start();
    const QSize start = w->form->size();
    w->optionsDialog()->widthEdit->setText("1200");
    w->optionsDialog()->heightEdit->setText("900");
    QVERIFY(w->Open(StructureOnly));
    w->dataChoice()->partnerBox->setChecked(false);  // no grid map dock beside it
    LoadOffered();
    QCoreApplication::processEvents();
    QCOMPARE(w->sectionView()->size(), QSize(1200, 900));
    QVERIFY(w->form->centralWidget()->width() >= 1200);
    QVERIFY(w->form->centralWidget()->height() >= 900 + w->readout()->height());
    QVERIFY(w->form->width() > start.width() && w->form->height() > start.height());
  }

  void anOversizedImageKeepsTheSizeInForce() {
    Start();
    w->optionsDialog()->widthEdit->setText("1e38");
    w->optionsDialog()->heightEdit->setText("0");
    QVERIFY(w->Open(StructureOnly));
    LoadOffered();
    // The section keeps the room it had.
    const QSize room = w->Part<QWidget>("sectionArea")->size();
    QCOMPARE(w->model().display.imageWidth, room.width());
    QCOMPARE(w->model().display.imageHeight, room.height());
    QCOMPARE(w->sectionView()->Picture().size(), room);
  }

  void nonNumericWidthStopsThePreparation() {
    Start({StructureOnly});
    w->optionsDialog()->widthEdit->setText("abc");
    LoadOffered();
    QCOMPARE(w->boxes.size(), 1);
    QCOMPARE(w->boxes[0].kind, MessageKind::Error);
    QVERIFY(w->boxes[0].text.contains("abc"));
    QVERIFY(!w->sectionView()->isVisible());
    QVERIFY(!w->navigationBar()->isEnabled());
    // The choice itself has ended: its panels closed.
    QVERIFY(!w->choiceOpen());
    QVERIFY(!w->dock("dataChoiceDock")->isVisible());
  }

  void menuShortcutsFindTheirItemsUpToDate() {
    Start({Example});
    LoadOffered();
    w->requests.clear();
    const auto requests = [this] {
      QStringList asked;
      for (const FileDialogRequest& request : w->requests)
        asked << (request.save ? "save " : "open ") + request.defaultExtension.toLower();
      return asked;
    };
    w->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->form.get()));
    // Save CIF stays disabled while there are no atoms, also by its shortcut.
    w->atoms().sites.clear();
    QTest::keyClick(w->form.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(requests().isEmpty());
    w->atoms().sites.resize(1);
    QTest::keyClick(w->form.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(requests(), QStringList({"save cif"}));
  }

  void gridMapItemNeedsAmplitudes() {
    Start({ReflectionsFile});
    LoadOffered();
    QVERIFY(w->dock("gridMapDock")->isVisible());  // reflections offer the grid map
    w->aboutToShow("calculateMenu");
    QVERIFY(w->action("gridMapAction")->isEnabled());
    // Only calculated amplitudes: still enough for a map.
    w->model().reflections.fobs.clear();
    w->aboutToShow("calculateMenu");
    QVERIFY(w->action("gridMapAction")->isEnabled());
    w->model().reflections.fcalc.clear();
    w->aboutToShow("calculateMenu");
    QVERIFY(!w->action("gridMapAction")->isEnabled());
    QVERIFY(!w->action("poreSizeAction")->isEnabled());
    // With a grid map the pore-size item is offered.
    w->model().grid.calculated = true;
    w->aboutToShow("calculateMenu");
    QVERIFY(w->action("poreSizeAction")->isEnabled());
  }

  void missingFileOnTheCommandLine() {
    Start({Data + "/no such file.cif"});
    // The message names the file and why it could not be read.
    QCOMPARE(w->Texts(),
             QStringList({"Zelka: Error Reading CIF! " + Data +
                          "/no such file.cif: cannot be read: No such file or directory"}));
    QVERIFY(!w->sectionView()->isVisible());
    QVERIFY(!w->navigationBar()->isEnabled());
    QVERIFY(!w->dock("blockChooserDock")->isVisible() && !w->dock("dataChoiceDock")->isVisible());
    QVERIFY(!w->choiceOpen());
  }

  void emptyFileIsRefused() {
    Start();
    QTemporaryDir dir;
    const QString name = dir.filePath("empty.cif");
    {
      QFile file(name);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(!w->Open(name));
    QCOMPARE(w->Texts(), QStringList({"Zelka: Error Reading CIF! " + name + ": file is empty"}));
    QVERIFY(!w->dock("dataChoiceDock")->isVisible());
  }

  void theReleaseEndingADialogIsNoClickOnTheSection() {
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.cif");
    {
      QFile file(empty);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Start({StructureOnly});
    LoadOffered();
    // After each step, the next two releases alone on the section: the first
    // either ends what closed ("kept": the cross stays) or is a click
    // ("moved": the cross goes there); the second is always a click.
    const auto nextTwoReleases = [this] {
      QStringList did;
      for (int i = 0; i < 2; ++i) did << (LoneReleaseMovesTheCross() ? "moved" : "kept");
      return did.join(' ');
    };
    const QString swallowed = QStringLiteral("kept moved");
    QCOMPARE(nextTwoReleases(), swallowed);  // the data choice's Load
    // A refused file shows its box and leaves the next release a click.
    QVERIFY(!w->Open(empty));
    QCOMPARE(nextTwoReleases(), QString("moved moved"));
    // Cancel in the open dialog.
    w->action("openCifAction")->trigger();
    QCOMPARE(nextTwoReleases(), swallowed);
    // A file of several blocks: the dialog that led to the chooser, then its Cancel.
    QVERIFY(w->Open(ThreeBlocks));
    QVERIFY(w->dock("blockChooserDock")->isVisible());
    QCOMPARE(nextTwoReleases(), swallowed);
    QTest::mouseClick(w->blockChooser()->cancelButton, Qt::LeftButton);
    QCOMPARE(nextTwoReleases(), swallowed);
    // A block without a crystal.
    QVERIFY(w->Open(NoCrystalBlocks));
    QCOMPARE(nextTwoReleases(), swallowed);
    w->blockChooser()->blockList->item(0)->setSelected(true);
    QTest::mouseClick(w->blockChooser()->acceptButton, Qt::LeftButton);
    QVERIFY(w->Texts().contains("Insufficient Data! "));
    QCOMPARE(nextTwoReleases(), swallowed);
    // The dialog that led to the data choice, then its Cancel.
    QVERIFY(w->Open(StructureOnly));
    QCOMPARE(nextTwoReleases(), swallowed);
    QTest::mouseClick(w->dataChoice()->cancelButton, Qt::LeftButton);
    QCOMPARE(nextTwoReleases(), swallowed);
  }

  void blockChooserForSeveralBlocks() {
    Start();
    const std::array<float, 6> cell = w->model().crystal.cell();
    QVERIFY(w->Open(ThreeBlocks));
    QVERIFY(w->boxes.isEmpty());
    QVERIFY(w->dock("blockChooserDock")->isVisible());
    BlockChooserPanel* chooser = w->blockChooser();
    QCOMPARE(chooser->blockList->count(), 3);
    QCOMPARE(chooser->blockList->item(0)->text(), QString("00 1000006"));
    QCOMPARE(chooser->blockList->item(2)->text(), QString("02 p21c"));
    // Cancel lets the reader go and changes nothing.
    QTest::mouseClick(chooser->cancelButton, Qt::LeftButton);
    QVERIFY(!w->dock("blockChooserDock")->isVisible());
    QVERIFY(!w->choiceOpen());
    QCOMPARE(w->model().crystal.cell(), cell);

    // Choose the third block with a double-click.
    QVERIFY(w->Open(ThreeBlocks));
    QListWidgetItem* third = chooser->blockList->item(2);
    third->setSelected(true);
    const QRect rect = chooser->blockList->visualItemRect(third);
    QTest::mouseClick(chooser->blockList->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(chooser->blockList->viewport(), Qt::LeftButton, {}, rect.center());
    QVERIFY(!w->dock("blockChooserDock")->isVisible());
    QVERIFY(w->dock("dataChoiceDock")->isVisible());
    QVERIFY(w->dataChoice()->atomsBox->isChecked());
    QVERIFY(!w->dataChoice()->reflectionsBox->isEnabled());
    // Cancel in the data choice loads nothing.
    QTest::mouseClick(w->dataChoice()->cancelButton, Qt::LeftButton);
    QVERIFY(!w->dock("dataChoiceDock")->isVisible());
    QVERIFY(!w->choiceOpen());
    QCOMPARE(w->atoms().count(), 0);

    // Enter with no line selected takes the first block.
    QVERIFY(w->Open(ThreeBlocks));
    chooser->blockList->clearSelection();
    chooser->blockList->setFocus();
    QTest::keyClick(chooser->blockList, Qt::Key_Return);
    QVERIFY(w->dock("dataChoiceDock")->isVisible());
    LoadOffered();
    QCOMPARE(w->model().crystal.dataName, std::string("1000006"));
    QVERIFY(w->statusText().startsWith(" [ Data : 1000006 ]"));
  }

  void escapeClosesTheChooser() {
    Start();
    QVERIFY(w->Open(ThreeBlocks));
    w->blockChooser()->blockList->setFocus();
    QTest::keyClick(w->blockChooser()->blockList, Qt::Key_Escape);
    QVERIFY(!w->dock("blockChooserDock")->isVisible());
    QVERIFY(!w->choiceOpen());
  }

  void insufficientData() {
    Start();
    QVERIFY(w->Open(NoCrystalBlocks));
    w->blockChooser()->blockList->item(0)->setSelected(true);
    QTest::mouseClick(w->blockChooser()->acceptButton, Qt::LeftButton);
    QCOMPARE(w->Texts(), QStringList({"Insufficient Data! "}));
    QVERIFY(!w->dock("blockChooserDock")->isVisible() && !w->dock("dataChoiceDock")->isVisible());
    QVERIFY(!w->choiceOpen());
  }

  void openingAgainClosesTheOpenChoice() {
    Start();
    QVERIFY(w->Open(ThreeBlocks));
    QVERIFY(w->dock("blockChooserDock")->isVisible());
    QVERIFY(w->Open(StructureOnly));
    QVERIFY(!w->dock("blockChooserDock")->isVisible());
    QVERIFY(w->dock("dataChoiceDock")->isVisible());
    LoadOffered();
    QCOMPARE(w->atoms().count(), 42);
  }

  void loadWithoutAtomsHidesThem() {
    Start({ReflectionsFile});
    QVERIFY(!w->dataChoice()->atomsBox->isEnabled());
    LoadOffered();
    QVERIFY(!w->action("atomsOverlayAction")->isChecked());
    w->aboutToShow("viewMenu");
    QVERIFY(!w->action("atomsOverlayAction")->isEnabled());
  }

  void closingAsksWhileAtomsAreUnsaved() {
    Start({StructureOnly});
    LoadOffered();
    w->atoms().unsaved = 1;
    w->answerYes = false;
    QVERIFY(!w->form->close());
    QCOMPARE(w->Texts(), QStringList({"Atoms are not saved. Exit anyway?"}));
    QCOMPARE(w->boxes[0].kind, MessageKind::Question);
    QVERIFY(w->form->isVisible());
    QCOMPARE(w->atoms().count(), 42);
    w->answerYes = true;
    QVERIFY(w->form->close());
    QVERIFY(!w->form->isVisible());
  }

  void openingAnotherFileAsksWhileAtomsAreUnsaved() {
    Start({StructureOnly});
    LoadOffered();
    w->atoms().unsaved = 1;
    w->answerYes = false;
    w->action("openCifAction")->trigger();
    QCOMPARE(w->Texts(), QStringList({"Atoms are not saved. Open another file anyway?"}));
    QCOMPARE(w->boxes[0].kind, MessageKind::Question);
    QVERIFY(w->requests.isEmpty());  // no open dialog after No
    QCOMPARE(w->atoms().count(), 42);
    QCOMPARE(w->atoms().unsaved, 1);
  }

  void closingWithAnEmptyEditedListDoesNotAsk() {
    Start();
    w->atoms().unsaved = 1;  // edited, but nothing left
    QVERIFY(w->form->close());
    QVERIFY(w->boxes.isEmpty());
  }

  void clipboardHoldsThePictureWithoutTheCross() {
    Start({Example});
    LoadOffered();
    const QImage shown = w->sectionView()->Picture().copy();
    QVERIFY(w->trigger("copyMapAction"));
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(shown.format());
    QCOMPARE(copied.size(), shown.size());
    QCOMPARE(w->sectionView()->Picture(), shown);  // the screen keeps its cross
    QVERIFY(copied != shown);
    // The cross is drawn by inverting: only its two lines differ.
    const QPoint cross = w->cross();
    for (int row = 0; row < shown.height(); row += 7)
      for (int col = 0; col < shown.width(); col += 7)
        if (col != cross.x() && row != cross.y()) QCOMPARE(copied.pixel(col, row), shown.pixel(col, row));
    // A second copy gives the same picture.
    QGuiApplication::clipboard()->clear();
    QVERIFY(w->trigger("copyMapAction"));
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(shown.format()), copied);
    QCOMPARE(w->sectionView()->Picture(), shown);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

// Drives the real main window: start-up with a file on the command line, the
// choice panels, the prepared view, the menus' enabling, help, closing and the
// clipboard. Message boxes and file dialogs are answered through their seams.
#include "ui/main_window.h"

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
#include "ui/block_chooser_panel.h"
#include "ui/data_choice_panel.h"
#include "ui/file_dialogs.h"
#include "ui/message_boxes.h"
#include "ui/section_view.h"
#include "ui/view_options_dialog.h"

using namespace zelka;

namespace {

const QString Data = QStringLiteral(ZELKA_TEST_DATA);
// The bundled example: one block with cell, symmetry, atoms and reflections.
const QString Example = Data + QStringLiteral("/../../examples/ntd106c_P-1.cif");
const QString StructureOnly = Data + QStringLiteral("/ntd106c_P-1/P-1.cif");
const QString ReflectionsFile = Data + QStringLiteral("/ntd106c_P-1/P-1.fcf");
const QString ThreeBlocks = Data + QStringLiteral("/awkward/finalcif_multi.cif");
const QString NoCrystalBlocks = Data + QStringLiteral("/awkward/gemmi_misc.cif");

struct Box {
  MessageKind kind;
  QString text;
};

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> form;
  QList<Box> boxes;
  bool answerYes = false;
  QStringList dialogAnswers;  // file names the open dialog returns, in turn

  // Creates the window as the program does, opening `arguments`.
  void Start(const QStringList& arguments = {}) {
    form = std::make_unique<MainWindow>(arguments);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }

  // Loads every group that the data-choice panel offers.
  void LoadOffered() {
    QVERIFY(form->dataChoiceDock->isVisible());
    QTest::mouseClick(form->dataChoice->loadButton, Qt::LeftButton);
  }

  QStringList Texts() const {
    QStringList texts;
    for (const Box& box : boxes) texts << box.text;
    return texts;
  }

 private slots:
  void init() {
    boxes.clear();
    answerYes = false;
    dialogAnswers.clear();
    SetMessageHandler([this](MessageKind kind, const QString& text) {
      boxes.push_back({kind, text});
      return answerYes;
    });
    SetFileDialogHandler([this](const FileDialogRequest&) {
      return dialogAnswers.isEmpty() ? QString() : dialogAnswers.takeFirst();
    });
  }

  void cleanup() {
    if (form) {
      form->atoms().unsaved = 0;  // no question while tearing down
      form.reset();
    }
    SetMessageHandler({});
    SetFileDialogHandler({});
  }

  void emptyWindowAtStart() {
    Start();
    QCOMPARE(form->windowTitle(), QString("Zelka"));
    QVERIFY(!form->sectionView->isVisible());
    // The tool bar is in its place but does nothing yet.
    QVERIFY(form->navigationPanel->isVisible());
    QVERIFY(!form->navigationPanel->isEnabled());
    QVERIFY(!form->fourierButton->isEnabled());
    QCOMPARE(form->mouseState, MouseState::Normal);
    QCOMPARE(form->model().display.densityMode, DensityMode::None);
    QVERIFY(boxes.isEmpty());
    for (QDockWidget* panel : {form->atomDock, form->blockChooserDock, form->dataChoiceDock,
                               form->gridMapDock, form->poreSizeDock})
      QVERIFY(!panel->isVisible());
    QVERIFY(!form->optionsDialog->isVisible());
    // Keys do nothing before a lattice is shown.
    const Mat3d axes = form->model().frame.axes;
    QTest::keyClick(form.get(), Qt::Key_Left);
    QTest::keyClick(form.get(), Qt::Key_7);
    QCOMPARE(form->model().frame.axes, axes);
    QCOMPARE(form->model().display.rotationAngle, 5.0f);
  }

  void menusAndPopupAsDesigned() {
    Start();
    QCOMPARE(form->fileMenu->title(), QString("&File"));
    QStringList file;
    for (QAction* a : form->fileMenu->actions())
      file << (a->isSeparator() ? QString("-") : a->text());
    QCOMPARE(file, QStringList({"Open...", "Recent", "-", "Map to Clipboard", "Save GRD Map", "Save Atoms",
                                "Save CIF", "Save CIF As...", "-", "Export Image...", "Save Map As...",
                                "Print...", "-", "E&xit"}));
    QCOMPARE(form->openCifAction->shortcut(), QKeySequence("Ctrl+O"));
    QCOMPARE(form->copyMapAction->shortcut(), QKeySequence("Ctrl+C"));
    // Ctrl+S saves the structure, as everywhere; the map and the atom file have none.
    QCOMPARE(form->saveCifAction->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(form->saveCifAsAction->shortcut(), QKeySequence("Ctrl+Shift+S"));
    QVERIFY(form->saveGridMapAction->shortcut().isEmpty());
    QVERIFY(form->saveAtomsAction->shortcut().isEmpty());
    QCOMPARE(form->undoAction->shortcut(), QKeySequence("Ctrl+Z"));
    QCOMPARE(form->redoAction->shortcut(), QKeySequence("Ctrl+Shift+Z"));
    QCOMPARE(form->gridMapAction->shortcut(), QKeySequence("Ctrl+M"));
    QCOMPARE(form->helpAction->shortcut(), QKeySequence("F1"));
    QCOMPARE(form->calculateMenu->title(), QString("Calculate"));
    QStringList popup;
    for (QAction* a : form->viewMenu->actions())
      popup << (a->isSeparator() ? QString("-") : a->text());
    QCOMPARE(popup, QStringList({"Map Options", "-", "Atoms             On/Off",
                                 "Unit Cell          On/Off", "Negative Part On/Off",
                                 "Grid-Map        On/Off", "-", "Fit Cell", "Fit Molecule"}));
    // The same menu is the menu bar's View menu.
    QVERIFY(form->menuBar()->actions().contains(form->viewMenu->menuAction()));
    QCOMPARE(form->viewMenu->title(), QString("&View"));
    QVERIFY(form->atomsOverlayAction->isChecked() && form->cellOverlayAction->isChecked());
    QVERIFY(!form->negativeOverlayAction->isEnabled() && !form->gridMapOverlayAction->isEnabled());
    // The menus' own enabling, as they open.
    form->updateFileMenu();
    form->updateCalculateMenu();
    for (QAction* a : {form->copyMapAction, form->saveGridMapAction, form->saveAtomsAction,
                       form->saveCifAction, form->gridMapAction, form->poreSizeAction})
      QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    QVERIFY(form->openCifAction->isEnabled() && form->exitAction->isEnabled() &&
            form->helpAction->isEnabled());
  }

  void commandLineFileOffersAllFourGroups() {
    Start({Example});
    QVERIFY(boxes.isEmpty());
    QVERIFY(!form->blockChooserDock->isVisible());  // one block: no chooser
    QVERIFY(form->dataChoiceDock->isVisible());
    QVERIFY(form->holdsReader());
    for (QCheckBox* box : {form->dataChoice->latticeBox, form->dataChoice->symmetryBox,
                           form->dataChoice->atomsBox, form->dataChoice->reflectionsBox})
      QVERIFY2(box->isEnabled() && box->isChecked(), qPrintable(box->text()));
    QCOMPARE(form->dataChoiceDock->focusWidget(),
             static_cast<QWidget*>(form->dataChoice->loadButton));

    // The read-out below is that of the plane through the cell centre.
    UseClassicLook(*form, 0, 0);
    LoadOffered();
    QVERIFY(!form->dataChoiceDock->isVisible());
    QVERIFY(!form->holdsReader());
    QCOMPARE(form->mouseState, MouseState::IgnoreNextRelease);
    QVERIFY(form->gridMapDock->isVisible());  // reflections offer the grid map
    QVERIFY(form->sectionView->isVisible());
    // The section takes the room the window gives it; the cursor is at its centre.
    const QSize room = form->findChild<QWidget*>("sectionArea")->size();
    QCOMPARE(form->sectionView->size(), room);
    QCOMPARE(form->sectionView->Picture().size(), room);
    QCOMPARE(form->cursorX, room.width() / 2);
    QCOMPARE(form->cursorY, room.height() / 2);
    QVERIFY(form->navigationPanel->isVisible() && form->navigationPanel->isEnabled());
    QVERIFY(form->saveAtomsAction->isEnabled() && form->copyMapAction->isEnabled());
    // The block name is the rest of the "data_" line, here with its trailing blank.
    QCOMPARE(form->statusText(), QString(" [ Data : p-1 ]   [ Maximum : 0.000 ]   [ Minimum : 0.000 ]"
                                         "   [ Reflections : 3174 unique of 3174 ]"));
    // The options in force are the dialog's texts: angle 3, step 0.2, block 3.
    QCOMPARE(form->model().display.rotationAngle, 3.0f);
    QCOMPARE(form->model().display.pixelBlock, 3);
    QCOMPARE(form->atoms().count(), 42);
    QVERIFY(form->model().reflections.count() > 3000);
    // After Home the cursor point is the cell centre, shown in the read-out.
    QVERIFY2(form->readout->text().startsWith("  [ X : 0.5"), qPrintable(form->readout->text()));
    QVERIFY(form->readout->text().contains("[ Value : 0.000 ]"));

    // Menus after the load.
    form->updateFileMenu();
    QVERIFY(form->saveAtomsAction->isEnabled() && form->saveCifAction->isEnabled());
    QVERIFY(!form->saveGridMapAction->isEnabled());
    form->updateCalculateMenu();
    QVERIFY(form->gridMapAction->isEnabled());
    QVERIFY(form->poreSizeAction->isEnabled());  // on the atoms' hard spheres, before any map
    // The release that follows the closing panel is not a click on the section.
    const int x = form->cursorX;
    QTest::mouseRelease(form->sectionView, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(form->mouseState, MouseState::Normal);
    QCOMPARE(form->cursorX, x);
  }

  void imageTakesTheOptionsSize() {
    Start();
    form->optionsDialog->widthEdit->setText("300");
    form->optionsDialog->heightEdit->setText("200");
    QVERIFY(form->openCif(StructureOnly));
    form->dataChoice->partnerBox->setChecked(false);  // the file alone
    LoadOffered();
    // The window shrank so that the section has the size typed.
    QCOMPARE(form->sectionView->size(), QSize(300, 200));
    QCOMPARE(form->sectionView->Picture().size(), QSize(300, 200));
    QCOMPARE(form->cursorX, 150);
    QCOMPARE(form->cursorY, 100);
    QCOMPARE(form->model().display.imageWidth, 300);
    QVERIFY(!form->gridMapDock->isVisible());  // no reflections in this file
    form->updateCalculateMenu();
    QVERIFY(form->gridMapAction->isEnabled());  // "Fcalc from model" on its atoms
  }

  void windowGrowsForALargerImage() {
    Start();
    const QSize start = form->size();
    form->optionsDialog->widthEdit->setText("1200");
    form->optionsDialog->heightEdit->setText("900");
    QVERIFY(form->openCif(StructureOnly));
    form->dataChoice->partnerBox->setChecked(false);  // no grid map dock beside it
    LoadOffered();
    QCoreApplication::processEvents();
    QCOMPARE(form->sectionView->size(), QSize(1200, 900));
    QVERIFY(form->centralWidget()->width() >= 1200);
    QVERIFY(form->centralWidget()->height() >= 900 + form->readout->height());
    QVERIFY(form->width() > start.width() && form->height() > start.height());
  }

  void anOversizedImageKeepsTheSizeInForce() {
    Start();
    form->optionsDialog->widthEdit->setText("1e38");
    form->optionsDialog->heightEdit->setText("0");
    QVERIFY(form->openCif(StructureOnly));
    LoadOffered();
    // The section keeps the room it had.
    const QSize room = form->findChild<QWidget*>("sectionArea")->size();
    QCOMPARE(form->model().display.imageWidth, room.width());
    QCOMPARE(form->model().display.imageHeight, room.height());
    QCOMPARE(form->sectionView->Picture().size(), room);
  }

  void nonNumericWidthStopsThePreparation() {
    Start({StructureOnly});
    form->optionsDialog->widthEdit->setText("abc");
    LoadOffered();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, MessageKind::Error);
    QVERIFY(boxes[0].text.contains("abc"));
    QVERIFY(!form->sectionView->isVisible());
    QVERIFY(!form->navigationPanel->isEnabled());
    // The choice itself has ended: no reader held, the panel closed.
    QVERIFY(!form->holdsReader());
    QVERIFY(!form->dataChoiceDock->isVisible());
  }

  void menuShortcutsFindTheirItemsUpToDate() {
    Start({Example});
    LoadOffered();
    QStringList requests;
    SetFileDialogHandler([&requests](const FileDialogRequest& request) {
      requests << (request.save ? "save " : "open ") + request.defaultExtension.toLower();
      return QString();
    });
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Save CIF stays disabled while there are no atoms, also by its shortcut.
    form->atoms().sites.clear();
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(requests.isEmpty());
    form->atoms().sites.resize(1);
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(requests, QStringList({"save cif"}));
  }

  void gridMapItemNeedsAmplitudes() {
    Start({ReflectionsFile});
    LoadOffered();
    QVERIFY(form->gridMapDock->isVisible());  // reflections offer the grid map
    form->updateCalculateMenu();
    QVERIFY(form->gridMapAction->isEnabled());
    // Only calculated amplitudes: still enough for a map.
    form->model().reflections.fobs.clear();
    form->updateCalculateMenu();
    QVERIFY(form->gridMapAction->isEnabled());
    form->model().reflections.fcalc.clear();
    form->updateCalculateMenu();
    QVERIFY(!form->gridMapAction->isEnabled());
    QVERIFY(!form->poreSizeAction->isEnabled());
    // With a grid map the pore-size item is offered.
    form->model().grid.calculated = true;
    form->updateCalculateMenu();
    QVERIFY(form->poreSizeAction->isEnabled());
  }

  void missingFileOnTheCommandLine() {
    Start({Data + "/no such file.cif"});
    // The message names the file and why it could not be read.
    QCOMPARE(Texts(),
             QStringList({"Zelka: Error Reading CIF! " + Data +
                          "/no such file.cif: cannot be read: No such file or directory"}));
    QVERIFY(!form->sectionView->isVisible());
    QVERIFY(!form->navigationPanel->isEnabled());
    QVERIFY(!form->blockChooserDock->isVisible() && !form->dataChoiceDock->isVisible());
    QVERIFY(!form->holdsReader());
  }

  void emptyFileIsRefused() {
    Start();
    QTemporaryDir dir;
    const QString name = dir.filePath("empty.cif");
    {
      QFile file(name);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    dialogAnswers << name;
    form->openCifAction->trigger();
    QCOMPARE(Texts(), QStringList({"Zelka: Error Reading CIF! " + name + ": file is empty"}));
    QCOMPARE(form->mouseState, MouseState::Normal);
    QVERIFY(!form->dataChoiceDock->isVisible());
    // Cancel in the dialog swallows the next release on the image.
    form->openCifAction->trigger();
    QCOMPARE(form->mouseState, MouseState::IgnoreNextRelease);
  }

  void blockChooserForSeveralBlocks() {
    Start();
    const std::array<float, 6> cell = form->model().crystal.cell();
    dialogAnswers << ThreeBlocks;
    form->openCifAction->trigger();
    QVERIFY(boxes.isEmpty());
    QVERIFY(form->blockChooserDock->isVisible());
    QCOMPARE(form->mouseState, MouseState::IgnoreNextRelease);
    QCOMPARE(form->blockChooser->blockList->count(), 3);
    QCOMPARE(form->blockChooser->blockList->item(0)->text(), QString("00 1000006"));
    QCOMPARE(form->blockChooser->blockList->item(2)->text(), QString("02 p21c"));
    // Cancel lets the reader go and changes nothing.
    QTest::mouseClick(form->blockChooser->cancelButton, Qt::LeftButton);
    QVERIFY(!form->blockChooserDock->isVisible());
    QVERIFY(!form->holdsReader());
    QCOMPARE(form->model().crystal.cell(), cell);

    // Choose the third block with a double-click.
    QVERIFY(form->openCif(ThreeBlocks));
    QListWidgetItem* third = form->blockChooser->blockList->item(2);
    third->setSelected(true);
    const QRect rect = form->blockChooser->blockList->visualItemRect(third);
    QTest::mouseClick(form->blockChooser->blockList->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(form->blockChooser->blockList->viewport(), Qt::LeftButton, {},
                       rect.center());
    QVERIFY(!form->blockChooserDock->isVisible());
    QVERIFY(form->dataChoiceDock->isVisible());
    QVERIFY(form->dataChoice->atomsBox->isChecked());
    QVERIFY(!form->dataChoice->reflectionsBox->isEnabled());
    // Cancel in the data choice loads nothing.
    QTest::mouseClick(form->dataChoice->cancelButton, Qt::LeftButton);
    QVERIFY(!form->dataChoiceDock->isVisible());
    QVERIFY(!form->holdsReader());
    QCOMPARE(form->atoms().count(), 0);

    // Enter with no line selected takes the first block.
    QVERIFY(form->openCif(ThreeBlocks));
    form->blockChooser->blockList->clearSelection();
    form->blockChooser->blockList->setFocus();
    QTest::keyClick(form->blockChooser->blockList, Qt::Key_Return);
    QVERIFY(form->dataChoiceDock->isVisible());
    LoadOffered();
    QCOMPARE(form->model().crystal.dataName, std::string("1000006"));
    QVERIFY(form->statusText().startsWith(" [ Data : 1000006 ]"));
  }

  void escapeClosesTheChooser() {
    Start();
    QVERIFY(form->openCif(ThreeBlocks));
    form->blockChooser->blockList->setFocus();
    QTest::keyClick(form->blockChooser->blockList, Qt::Key_Escape);
    QVERIFY(!form->blockChooserDock->isVisible());
    QVERIFY(!form->holdsReader());
  }

  void insufficientData() {
    Start();
    QVERIFY(form->openCif(NoCrystalBlocks));
    form->blockChooser->blockList->item(0)->setSelected(true);
    QTest::mouseClick(form->blockChooser->acceptButton, Qt::LeftButton);
    QCOMPARE(Texts(), QStringList({"Insufficient Data! "}));
    QVERIFY(!form->blockChooserDock->isVisible() && !form->dataChoiceDock->isVisible());
    QVERIFY(!form->holdsReader());
    QCOMPARE(form->mouseState, MouseState::IgnoreNextRelease);
  }

  void openingAgainClosesTheOpenChoice() {
    Start();
    QVERIFY(form->openCif(ThreeBlocks));
    QVERIFY(form->blockChooserDock->isVisible());
    QVERIFY(form->openCif(StructureOnly));
    QVERIFY(!form->blockChooserDock->isVisible());
    QVERIFY(form->dataChoiceDock->isVisible());
    LoadOffered();
    QCOMPARE(form->atoms().count(), 42);
  }

  void loadWithoutAtomsHidesThem() {
    Start({ReflectionsFile});
    QVERIFY(!form->dataChoice->atomsBox->isEnabled());
    LoadOffered();
    QVERIFY(!form->atomsOverlayAction->isChecked());
    form->updateViewMenu();
    QVERIFY(!form->atomsOverlayAction->isEnabled());
  }

  void closingAsksWhileAtomsAreUnsaved() {
    Start({StructureOnly});
    LoadOffered();
    form->atoms().unsaved = 1;
    answerYes = false;
    QVERIFY(!form->close());
    QCOMPARE(Texts(), QStringList({"Atoms are not saved. Exit anyway?"}));
    QCOMPARE(boxes[0].kind, MessageKind::Question);
    QVERIFY(form->isVisible());
    QCOMPARE(form->atoms().count(), 42);
    answerYes = true;
    QVERIFY(form->close());
    QVERIFY(!form->isVisible());
  }

  void openingAnotherFileAsksWhileAtomsAreUnsaved() {
    Start({StructureOnly});
    LoadOffered();
    form->atoms().unsaved = 1;
    answerYes = false;
    form->openCifAction->trigger();
    QCOMPARE(Texts(), QStringList({"Atoms are not saved. Open another file anyway?"}));
    QCOMPARE(boxes[0].kind, MessageKind::Question);
    QCOMPARE(form->atoms().count(), 42);
    QCOMPARE(form->atoms().unsaved, 1);
  }

  void closingWithAnEmptyEditedListDoesNotAsk() {
    Start();
    form->atoms().unsaved = 1;  // edited, but nothing left
    QVERIFY(form->close());
    QVERIFY(boxes.isEmpty());
  }

  void clipboardHoldsThePictureWithoutTheCross() {
    Start({Example});
    LoadOffered();
    const QImage shown = form->sectionView->Picture().copy();
    form->copyMapAction->trigger();
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(shown.format());
    QCOMPARE(copied.size(), shown.size());
    QCOMPARE(form->sectionView->Picture(), shown);  // the screen keeps its cross
    QVERIFY(copied != shown);
    // The cross is drawn by inverting: only its two lines differ.
    const int x = form->cursorX, y = form->cursorY;
    for (int row = 0; row < shown.height(); row += 7)
      for (int col = 0; col < shown.width(); col += 7)
        if (col != x && row != y) QCOMPARE(copied.pixel(col, row), shown.pixel(col, row));
    // A second copy gives the same picture.
    form->copyMapToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(shown.format()), copied);
    QCOMPARE(form->sectionView->Picture(), shown);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

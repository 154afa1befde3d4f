// Drives the real main window: start-up with a file on the command line, the
// choice panels, the prepared view, the menus' enabling, help, closing and the
// clipboard. Message boxes and file dialogs are answered through their seams.
#include "ui/main_window.h"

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

#include "ui/file_dialogs.h"
#include "ui/message_boxes.h"
#include "ui/options_dialog.h"
#include "ui/section_image.h"
#include "ui/window_link.h"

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

  std::unique_ptr<TForm1> form;
  QList<Box> boxes;
  bool answerYes = false;
  QStringList dialogAnswers;  // file names the open dialog returns, in turn
  int gridPanelRequests = 0;

  // Creates the window as the program does: Form1 (opening `arguments`),
  // then the hidden Form2.
  void Start(const QStringList& arguments = {}) {
    form = std::make_unique<TForm1>(arguments);
    form->Form2 = new TForm2(MakeWindowLink(*form), form.get());
    form->ShowMapGridPanel = [this] { ++gridPanelRequests; };
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }

  // Loads every group that the data-choice panel offers.
  void LoadOffered() {
    QVERIFY(form->Panel5->isVisible());
    QTest::mouseClick(form->LoadOk, Qt::LeftButton);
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
    gridPanelRequests = 0;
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
      form->atomList->unsaved = 0;  // no question while tearing down
      form.reset();
    }
    SetMessageHandler({});
    SetFileDialogHandler({});
  }

  void emptyWindowAtStart() {
    Start();
    QCOMPARE(form->windowTitle(), QString("Zelka - Orvanel"));
    QVERIFY(!form->Image1->isVisible());
    QVERIFY(!form->Panel1->isVisible());
    QVERIFY(!form->Panel1->isEnabled());
    QVERIFY(!form->FurButton->isEnabled());
    QCOMPARE(form->CursorX, 250);
    QCOMPARE(form->CursorY, 250);
    QCOMPARE(form->MouseMode, 0);
    QCOMPARE(form->Model().display.densityMode, DensityMode::None);
    QVERIFY(boxes.isEmpty());
    for (QDockWidget* panel :
         {form->Panel3, form->Panel4, form->Panel5, form->Panel6, form->PSDdialog})
      QVERIFY(!panel->isVisible());
    QVERIFY(!form->Form2->isVisible());
    // Keys do nothing before a lattice is shown.
    const Mat3d axes = form->Model().frame.axes;
    QTest::keyClick(form.get(), Qt::Key_Left);
    QTest::keyClick(form.get(), Qt::Key_7);
    QCOMPARE(form->Model().frame.axes, axes);
    QCOMPARE(form->Model().display.rotationAngle, 5.0f);
  }

  void menusAndPopupAsDesigned() {
    Start();
    QCOMPARE(form->File1->title(), QString("&File"));
    QStringList file;
    for (QAction* a : form->File1->actions()) file << (a->isSeparator() ? QString("-") : a->text());
    QCOMPARE(file, QStringList({"Open CIF", "-", "Map to Clipboard", "Save GRD Map", "Save Atoms",
                                "Save CIF", "-", "E&xit"}));
    QCOMPARE(form->Clipboard1->shortcut(), QKeySequence("Ctrl+C"));
    QCOMPARE(form->SaveGRD1->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(form->SaveAtoms1->shortcut(), QKeySequence("Ctrl+A"));
    QCOMPARE(form->Map1->shortcut(), QKeySequence("Ctrl+M"));
    QCOMPARE(form->Help1->shortcut(), QKeySequence("F1"));
    QCOMPARE(form->Tools1->title(), QString("Calculate"));
    QStringList popup;
    for (QAction* a : form->PopupMenu1->actions())
      popup << (a->isSeparator() ? QString("-") : a->text());
    QCOMPARE(popup, QStringList({"Map Options", "-", "Atoms             On/Off",
                                 "Unit Cell          On/Off", "Negative Part On/Off",
                                 "Grid-Map        On/Off"}));
    QVERIFY(form->AtomsOnOff->isChecked() && form->CellOnOff->isChecked());
    QVERIFY(!form->NegativOnOff->isEnabled() && !form->GridOnOff->isEnabled());
    // The menus' own enabling, as they open.
    form->File1Click();
    form->Tools1Click();
    for (QAction* a : {form->Clipboard1, form->SaveGRD1, form->SaveAtoms1, form->SaveCIF1,
                       form->Map1, form->PSD1})
      QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    QVERIFY(form->OpenCIF1->isEnabled() && form->Exit1->isEnabled() && form->Help1->isEnabled());
  }

  void helpTextIsExact() {
    Start();
    form->Help1->trigger();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, MessageKind::Plain);
    const QStringList lines = boxes[0].text.split('\n');
    QCOMPARE(lines.size(), 20);
    QCOMPARE(lines[0], QString(57, '='));
    QCOMPARE(lines[4], QString(57, '='));
    QCOMPARE(lines[2], QString(" Orvanel, Version 2009.1.1"));
    QCOMPARE(lines[9],
             QString("(Arrows, PgUp, PgDn, Home, End). Keys 1,2...9 set the rotation angle."));
    QCOMPARE(lines[15], QString("* Double click <> Insert/Delete atom, Calculate IMF"));
    QCOMPARE(lines[19],
             QString("Crystal data, Fobs, Fcalc, and phases are loaded from CIF files."));
    for (int empty : {1, 3, 5, 10, 16, 18}) QVERIFY(lines[empty].isEmpty());
  }

  void commandLineFileOffersAllFourGroups() {
    Start({Example});
    QVERIFY(boxes.isEmpty());
    QVERIFY(!form->Panel4->isVisible());  // one block: no chooser
    QVERIFY(form->Panel5->isVisible());
    QVERIFY(form->cifReader);
    for (QCheckBox* box : {form->LattChBox, form->SymChBox, form->AtomsChBox, form->DataChBox})
      QVERIFY2(box->isEnabled() && box->isChecked(), qPrintable(box->text()));
    QCOMPARE(form->Panel5->focusWidget(), static_cast<QWidget*>(form->LoadOk));

    LoadOffered();
    QVERIFY(!form->Panel5->isVisible());
    QVERIFY(!form->cifReader);
    QCOMPARE(form->MouseMode, -1);
    QCOMPARE(gridPanelRequests, 1);
    QVERIFY(form->Image1->isVisible());
    QCOMPARE(form->Image1->size(), QSize(500, 500));
    QCOMPARE(form->Image1->Picture().size(), QSize(500, 500));
    QCOMPARE(form->CursorX, 250);
    QCOMPARE(form->CursorY, 250);
    QVERIFY(form->Panel1->isVisible() && form->Panel1->isEnabled());
    QVERIFY(form->SaveAtoms1->isEnabled() && form->Clipboard1->isEnabled());
    // The block name is the rest of the "data_" line, here with its trailing blank.
    QCOMPARE(form->StatusText(),
             QString(" [ Data : p-1 ]   [ Maximum : 0.000 ]   [ Minimum : 0.000 ]"));
    // The options in force are the dialog's texts: angle 3, step 0.2, block 3.
    QCOMPARE(form->Model().display.rotationAngle, 3.0f);
    QCOMPARE(form->Model().display.pixelBlock, 3);
    QCOMPARE(form->Atoms().count(), 42);
    QVERIFY(form->Model().reflections.count() > 3000);
    // After Home the cursor point is the cell centre, shown in the read-out.
    QVERIFY2(form->XYZD->text().startsWith("  [ X : 0.5"), qPrintable(form->XYZD->text()));
    QVERIFY(form->XYZD->text().contains("[ Value : 0.000 ]"));

    // Menus after the load.
    form->File1Click();
    QVERIFY(form->SaveAtoms1->isEnabled() && form->SaveCIF1->isEnabled());
    QVERIFY(!form->SaveGRD1->isEnabled());
    form->Tools1Click();
    QVERIFY(form->Map1->isEnabled());
    QVERIFY(!form->PSD1->isEnabled());
    // The release that follows the closing panel is not a click on the section.
    const int x = form->CursorX;
    QTest::mouseRelease(form->Image1, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(form->MouseMode, 0);
    QCOMPARE(form->CursorX, x);
  }

  void imageTakesTheOptionsSize() {
    Start();
    form->Form2->MapWEdit->setText("300");
    form->Form2->MapHEdit->setText("200");
    QCOMPARE(form->OpenCif(StructureOnly), 1);
    LoadOffered();
    QCOMPARE(form->Image1->size(), QSize(300, 200));
    QCOMPARE(form->Image1->Picture().size(), QSize(300, 200));
    QCOMPARE(form->CursorX, 150);
    QCOMPARE(form->CursorY, 100);
    QCOMPARE(form->Model().display.imageWidth, 300);
    QCOMPARE(gridPanelRequests, 0);  // no reflections in this file
    form->Tools1Click();
    QVERIFY(!form->Map1->isEnabled());
  }

  void windowGrowsForALargerImage() {
    Start();
    const QSize start = form->size();
    form->Form2->MapWEdit->setText("800");
    form->Form2->MapHEdit->setText("700");
    QCOMPARE(form->OpenCif(StructureOnly), 1);
    LoadOffered();
    QCoreApplication::processEvents();
    QVERIFY(form->centralWidget()->width() >= 36 + 800);
    QVERIFY(form->centralWidget()->height() >= 22 + 700);
    QVERIFY(form->width() > start.width());
  }

  void anOversizedImageKeepsTheSizeInForce() {
    Start();
    form->Form2->MapWEdit->setText("1e38");
    form->Form2->MapHEdit->setText("0");
    QCOMPARE(form->OpenCif(StructureOnly), 1);
    LoadOffered();
    QCOMPARE(form->Model().display.imageWidth, 500);
    QCOMPARE(form->Model().display.imageHeight, 500);
    QCOMPARE(form->Image1->Picture().size(), QSize(500, 500));
  }

  void nonNumericWidthStopsThePreparation() {
    Start({StructureOnly});
    form->Form2->MapWEdit->setText("abc");
    LoadOffered();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, MessageKind::Error);
    QVERIFY(boxes[0].text.contains("abc"));
    QVERIFY(!form->Image1->isVisible());
    QVERIFY(!form->Panel1->isEnabled());
    // The choice itself has ended: no reader held, the panel closed.
    QVERIFY(!form->cifReader);
    QVERIFY(!form->Panel5->isVisible());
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
    // Save GRD Map stays disabled while there is no map, also by its shortcut.
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(requests.isEmpty());
    form->Model().grid.calculated = 1;
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(requests, QStringList({"save grd"}));
  }

  void gridMapItemNeedsAmplitudes() {
    Start({ReflectionsFile});
    LoadOffered();
    QCOMPARE(gridPanelRequests, 1);
    form->Tools1Click();
    QVERIFY(form->Map1->isEnabled());
    // Only calculated amplitudes: still enough for a map.
    form->Model().reflections.fobs.clear();
    form->Tools1Click();
    QVERIFY(form->Map1->isEnabled());
    form->Model().reflections.fcalc.clear();
    form->Tools1Click();
    QVERIFY(!form->Map1->isEnabled());
    QVERIFY(!form->PSD1->isEnabled());
    // With a grid map the pore-size item is offered.
    form->Model().grid.calculated = 1;
    form->Tools1Click();
    QVERIFY(form->PSD1->isEnabled());
  }

  void missingFileOnTheCommandLine() {
    Start({Data + "/no such file.cif"});
    QCOMPARE(Texts(), QStringList({"Zelka: Error Reading CIF! "}));
    QVERIFY(!form->Image1->isVisible());
    QVERIFY(!form->Panel1->isVisible());
    QVERIFY(!form->Panel4->isVisible() && !form->Panel5->isVisible());
    QVERIFY(!form->cifReader);
  }

  void shortFileIsRefused() {
    Start();
    QTemporaryDir dir;
    const QString name = dir.filePath("short.cif");
    {
      // A valid block, one byte short of what a CIF must have.
      QByteArray text = "data_short\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n";
      text += "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
      text += QByteArray(254 - text.size() - 1, '#') + "\n";
      QCOMPARE(text.size(), 254);
      QFile file(name);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(text);
    }
    dialogAnswers << name;
    form->OpenCIF1->trigger();
    QCOMPARE(Texts(), QStringList({"Zelka: Error Reading CIF! "}));
    QCOMPARE(form->MouseMode, 0);
    QVERIFY(!form->Panel5->isVisible());
    // Cancel in the dialog swallows the next release on the image.
    form->OpenCIF1->trigger();
    QCOMPARE(form->MouseMode, -1);
  }

  void blockChooserForSeveralBlocks() {
    Start();
    const std::array<float, 6> cell = form->Model().crystal.cell();
    dialogAnswers << ThreeBlocks;
    form->OpenCIF1->trigger();
    QVERIFY(boxes.isEmpty());
    QVERIFY(form->Panel4->isVisible());
    QCOMPARE(form->MouseMode, -1);
    QCOMPARE(form->ListBox1->count(), 3);
    QCOMPARE(form->ListBox1->item(0)->text(), QString("00 1000006"));
    QCOMPARE(form->ListBox1->item(2)->text(), QString("02 p21c"));
    // Cancel lets the reader go and changes nothing.
    QTest::mouseClick(form->CifBlockCancel, Qt::LeftButton);
    QVERIFY(!form->Panel4->isVisible());
    QVERIFY(!form->cifReader);
    QCOMPARE(form->Model().crystal.cell(), cell);

    // Choose the third block with a double-click.
    QCOMPARE(form->OpenCif(ThreeBlocks), 1);
    QListWidgetItem* third = form->ListBox1->item(2);
    third->setSelected(true);
    const QRect rect = form->ListBox1->visualItemRect(third);
    QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(form->ListBox1->viewport(), Qt::LeftButton, {}, rect.center());
    QVERIFY(!form->Panel4->isVisible());
    QVERIFY(form->Panel5->isVisible());
    QVERIFY(form->AtomsChBox->isChecked());
    QVERIFY(!form->DataChBox->isEnabled());
    // Cancel in the data choice loads nothing.
    QTest::mouseClick(form->LoadCancel, Qt::LeftButton);
    QVERIFY(!form->Panel5->isVisible());
    QVERIFY(!form->cifReader);
    QCOMPARE(form->Atoms().count(), 0);

    // Enter with no line selected takes the first block.
    QCOMPARE(form->OpenCif(ThreeBlocks), 1);
    form->ListBox1->clearSelection();
    form->ListBox1->setFocus();
    QTest::keyClick(form->ListBox1, Qt::Key_Return);
    QVERIFY(form->Panel5->isVisible());
    LoadOffered();
    QCOMPARE(form->Model().crystal.dataName, std::string("1000006"));
    QVERIFY(form->StatusText().startsWith(" [ Data : 1000006 ]"));
  }

  void escapeClosesTheChooser() {
    Start();
    QCOMPARE(form->OpenCif(ThreeBlocks), 1);
    form->ListBox1->setFocus();
    QTest::keyClick(form->ListBox1, Qt::Key_Escape);
    QVERIFY(!form->Panel4->isVisible());
    QVERIFY(!form->cifReader);
  }

  void insufficientData() {
    Start();
    QCOMPARE(form->OpenCif(NoCrystalBlocks), 1);
    form->ListBox1->item(0)->setSelected(true);
    QTest::mouseClick(form->CifBlockOk, Qt::LeftButton);
    QCOMPARE(Texts(), QStringList({"Insufficient Data! "}));
    QVERIFY(!form->Panel4->isVisible() && !form->Panel5->isVisible());
    QVERIFY(!form->cifReader);
    QCOMPARE(form->MouseMode, -1);
  }

  void openingAgainClosesTheOpenChoice() {
    Start();
    QCOMPARE(form->OpenCif(ThreeBlocks), 1);
    QVERIFY(form->Panel4->isVisible());
    QCOMPARE(form->OpenCif(StructureOnly), 1);
    QVERIFY(!form->Panel4->isVisible());
    QVERIFY(form->Panel5->isVisible());
    LoadOffered();
    QCOMPARE(form->Atoms().count(), 42);
  }

  void loadWithoutAtomsHidesThem() {
    Start({ReflectionsFile});
    QVERIFY(!form->AtomsChBox->isEnabled());
    LoadOffered();
    QVERIFY(!form->AtomsOnOff->isChecked());
    form->PopupMenu1Popup();
    QVERIFY(!form->AtomsOnOff->isEnabled());
  }

  void closingAsksWhileAtomsAreUnsaved() {
    Start({StructureOnly});
    LoadOffered();
    form->atomList->unsaved = 1;
    answerYes = false;
    QVERIFY(!form->close());
    QCOMPARE(Texts(), QStringList({"Aoms are not Saved... Exit anyway ?"}));
    QCOMPARE(boxes[0].kind, MessageKind::Question);
    QVERIFY(form->isVisible());
    QCOMPARE(form->Atoms().count(), 42);
    answerYes = true;
    QVERIFY(form->close());
    QVERIFY(!form->isVisible());
  }

  void closingWithAnEmptyEditedListDoesNotAsk() {
    Start();
    form->atomList->unsaved = 1;  // edited, but nothing left
    QVERIFY(form->close());
    QVERIFY(boxes.isEmpty());
  }

  void clipboardHoldsThePictureWithoutTheCross() {
    Start({Example});
    LoadOffered();
    const QImage shown = form->Image1->Picture().copy();
    form->Clipboard1->trigger();
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(shown.format());
    QCOMPARE(copied.size(), shown.size());
    QCOMPARE(form->Image1->Picture(), shown);  // the screen keeps its cross
    QVERIFY(copied != shown);
    // The cross is drawn by inverting: only its two lines differ.
    const int x = form->CursorX, y = form->CursorY;
    for (int row = 0; row < shown.height(); row += 7)
      for (int col = 0; col < shown.width(); col += 7)
        if (col != x && row != y) QCOMPARE(copied.pixel(col, row), shown.pixel(col, row));
    // A second copy gives the same picture.
    form->MapToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(shown.format()), copied);
    QCOMPARE(form->Image1->Picture(), shown);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

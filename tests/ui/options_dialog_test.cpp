// Drives the options dialog through real key and mouse events on a model of
// its own, recording every repaint it asks for.
#include "ui/options_dialog.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <vector>

#include "model/map_model.h"
#include "panel_test_support.h"
#include "ui/message_boxes.h"

using namespace zelka;

// Each test gets a fresh model with the zoom at 1.0 (20 pixels per angstrom) and a new dialog
// shown by ShowOptions. The link's callbacks feed the fields below, so a test checks both what
// changed in the model and which sender asked for a repaint.
class OptionsDialogTest : public QObject {
  Q_OBJECT

  MapModel model;
  // Senders passed to formPaint, in call order; empty means no repaint was asked for.
  std::vector<QObject*> repaints;
  // Counts resizeImage calls; only image width and height changes are expected to raise it.
  int resizes = 0;
  // Texts of message boxes; the handler answers true to every box.
  QStringList boxes;
  // Created in init and deleted in cleanup, so no state carries from one test to the next.
  TForm2* form = nullptr;

  // Typing alone only changes the text; Return makes the dialog apply that one edit.
  void Enter(QLineEdit* edit, const QString& text) {
    TypeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

 private slots:
  void init() {
    model = MapModel();
    model.frame.basePixelsPerAngstrom = 20;
    model.frame.pixelsPerAngstrom = 20;
    // Kept consistent with 20 pixels per angstrom (1/20), so a section step of 0.1 maps to 0.1 /
    // 0.05 = 2 step pixels later.
    model.frame.angstromPerPixel = 0.05f;
    model.frame.stepPixels = 4;
    repaints.clear();
    resizes = 0;
    boxes.clear();
    SetMessageHandler([this](MessageKind, const QString& text) {
      boxes << text;
      return true;
    });
    WindowLink link;
    link.model = [this]() -> MapModel& { return model; };
    link.formPaint = [this](QObject* sender) { repaints.push_back(sender); };
    link.resizeImage = [this] { ++resizes; };
    form = new TForm2(link);
    form->ShowOptions();
    // Key clicks reach the focused edit only once the dialog is the active window.
    QVERIFY(QTest::qWaitForWindowActive(form));
  }
  void cleanup() {
    delete form;
    // Clearing the handler keeps later boxes from writing into a destroyed test object.
    SetMessageHandler({});
  }

  void dialogLooksAsDesigned() {
    QCOMPARE(form->windowTitle(), QString("Zelka Options"));
    QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(form->size(), QSize(252, 159));
    QCOMPARE(form->focusWidget(), form->ApplyBtn);
    QCOMPARE(form->ZoomEdit->text(), QString("1.0"));
    QCOMPARE(form->PictScaleEdit->text(), QString("3"));
    // Tab order: Cancel, Width, Height, Grid, Apply, Zoom, Scale, Levels, Step, Angle, Depth.
    form->OptCancelBtn->setFocus();
    QStringList order;
    // Records the focus holder before each of 11 Tabs, so the list starts at Cancel and ends at
    // Depth.
    for (int i = 0; i < 11; ++i) {
      order << QApplication::focusWidget()->objectName();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, QStringList({"OptCancelBtn", "MapWEdit", "MapHEdit", "PictScaleEdit",
                                 "ApplyBtn", "ZoomEdit", "ScaleEdit", "LevelsEdit", "SectStepEdit",
                                 "RotAngEdit", "DepthEdit"}));
    // Typing stops at the maximum length.
    TypeInto(form->LevelsEdit, "12345");
    QCOMPARE(form->LevelsEdit->text(), QString("123"));
  }

  void zoomButtonsScaleTheView() {
    QTest::mouseClick(form->ZoomUp, Qt::LeftButton);
    QCOMPARE(form->ZoomEdit->text(), QString("1.25"));
    QCOMPARE(model.frame.pixelsPerAngstrom, 25.0f);
    // ZoomUp multiplies both figures by 1.25: 20 × 1.25 = 25 and 4 × 1.25 = 5; ZoomDn divides them
    // back.
    QCOMPARE(model.frame.stepPixels, 5.0f);
    QCOMPARE(repaints, std::vector<QObject*>{form->ZoomUp});
    QTest::mouseClick(form->ZoomDn, Qt::LeftButton);
    QCOMPARE(form->ZoomEdit->text(), QString("1.00"));
    QCOMPARE(model.frame.pixelsPerAngstrom, 20.0f);
    QCOMPARE(model.frame.stepPixels, 4.0f);
    // Both clicks of a fast double-click count.
    // Through the window, as the system delivers it: press, release, press, release.
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {},
                       form->ZoomUp->mapTo(form, form->ZoomUp->rect().center()));
    // Two steps of 1.25 give 1.5625, shown rounded to two decimals, while the model keeps 20 ×
    // 1.5625 = 31.25.
    QCOMPARE(form->ZoomEdit->text(), QString("1.56"));
    QCOMPARE(model.frame.pixelsPerAngstrom, 20 * 1.5625f);
    // A zoom of 0.001 or less is refused: the zoom in force is written back.
    Enter(form->ZoomEdit, "0");
    QCOMPARE(form->ZoomEdit->text(), QString("1.56"));
    QCOMPARE(model.frame.pixelsPerAngstrom, 20 * 1.5625f);
  }

  void scaleButtonsShowRoundedScale() {
    model.grid.scale = 2;
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(form->ScaleUp, Qt::LeftButton);
      shown << form->ScaleEdit->text();
    }
    // Each click multiplies by 1.5: 1.5, 2.25, then 3.375 shown as 3.38. The model takes that
    // rounded value times the grid scale 2.
    QCOMPARE(shown, QStringList({"1.50", "2.25", "3.38"}));
    QCOMPARE(model.display.densityScale, 3.38f * 2);
    QCOMPARE(repaints.size(), size_t(3));
    QCOMPARE(repaints.back(), form->ScaleUp);
    TypeInto(form->ScaleEdit, "1.0");
    // The lower bound 0.01 is reached within 14 clicks, and one more click leaves it unchanged.
    for (int i = 0; i < 14; ++i) QTest::mouseClick(form->ScaleDn, Qt::LeftButton);
    QCOMPARE(form->ScaleEdit->text(), QString("0.01"));
    QTest::mouseClick(form->ScaleDn, Qt::LeftButton);
    QCOMPARE(form->ScaleEdit->text(), QString("0.01"));
  }

  void levelsStayWithinOneTo512() {
    QTest::mouseClick(form->LevelsUp, Qt::LeftButton);
    QCOMPARE(form->LevelsEdit->text(), QString("512"));
    QCOMPARE(model.display.colorLevels, 512);
    // Reaching 512 with LevelsUp asks for no repaint, unlike the LevelsDn click below.
    QVERIFY(repaints.empty());
    TypeInto(form->LevelsEdit, "1");
    // Set to 77 to show that a click at the bound of 1 leaves the model alone.
    model.display.colorLevels = 77;
    QTest::mouseClick(form->LevelsDn, Qt::LeftButton);
    QCOMPARE(form->LevelsEdit->text(), QString("1"));
    QCOMPARE(model.display.colorLevels, 77);
    QVERIFY(repaints.empty());
    TypeInto(form->LevelsEdit, "5");
    QTest::mouseClick(form->LevelsDn, Qt::LeftButton);
    // Halving 5 by integer division gives 2.
    QCOMPARE(form->LevelsEdit->text(), QString("2"));
    QCOMPARE(model.display.colorLevels, 2);
    QCOMPARE(repaints, std::vector<QObject*>{form->LevelsDn});
    // Doubling 300 stops at 512 in the edit; the count waits for the next apply.
    Enter(form->LevelsEdit, "300");
    QCOMPARE(model.display.colorLevels, 300);
    QTest::mouseClick(form->LevelsUp, Qt::LeftButton);
    QCOMPARE(form->LevelsEdit->text(), QString("512"));
    QCOMPARE(model.display.colorLevels, 300);
  }

  void stepAndDepthGiveLayers() {
    for (const char* bad : {"0", "-1"}) {
      Enter(form->SectStepEdit, bad);
      QCOMPARE(model.display.sectionStep, 0.1f);
      // The replacement 0.1 is a float written back with 15 significant digits.
      QCOMPARE(form->SectStepEdit->text(), QString("0.100000001490116"));
      // Step pixels follow section step over angstroms per pixel: 0.1 / 0.05 = 2.
      QCOMPARE(model.frame.stepPixels, 0.1f / 0.05f);
    }
    QVERIFY(repaints.empty());  // no layers yet, so no repaint for the step
    Enter(form->SectStepEdit, "0.2");
    struct Case {
      const char* depth;
      int layers;
    };
    // With a step of 0.2, the expected layer counts for depths 1.0, 0.9 and 0 are 3, 2 and 0; each
    // entry repaints with DepthEdit as sender.
    for (const Case& c : {Case{"1.0", 3}, Case{"0.9", 2}, Case{"0", 0}}) {
      Enter(form->DepthEdit, c.depth);
      QCOMPARE(model.display.depthLayers, c.layers);
      QCOMPARE(repaints.back(), form->DepthEdit);
    }
    Enter(form->DepthEdit, "-2");
    QCOMPARE(form->DepthEdit->text(), QString("0"));
    QCOMPARE(model.display.sectionDepth, 0.0f);
    // A step change re-derives the layers from the depth text and repaints when there are some.
    TypeInto(form->DepthEdit, "1.0");
    repaints.clear();
    Enter(form->SectStepEdit, "0.25");
    QCOMPARE(model.display.depthLayers, 2);
    QCOMPARE(repaints, std::vector<QObject*>{form->SectStepEdit});
  }

  void gridAndImageSizeRefuseOutOfRange() {
    Enter(form->PictScaleEdit, "0");
    // The refusal writes back the model's pixel block of 2, not the edit's starting text of 3.
    QCOMPARE(form->PictScaleEdit->text(), QString("2"));
    QCOMPARE(model.display.pixelBlock, 2);
    QVERIFY(repaints.empty());
    Enter(form->PictScaleEdit, "7");
    QCOMPARE(model.display.pixelBlock, 7);
    QCOMPARE(repaints, std::vector<QObject*>{form->PictScaleEdit});
    Enter(form->MapWEdit, "300");
    QCOMPARE(model.display.imageWidth, 300);
    // A width change both resizes the image once and repaints.
    QCOMPARE(resizes, 1);
    QCOMPARE(repaints.back(), form->MapWEdit);
    for (const char* bad : {"0", "-5"}) {
      Enter(form->MapHEdit, bad);
      // Heights of zero or below are refused: the text returns to 500 and no resize follows.
      QCOMPARE(form->MapHEdit->text(), QString("500"));
      QCOMPARE(model.display.imageHeight, 500);
    }
    QCOMPARE(resizes, 1);
    Enter(form->MapHEdit, "200.9");
    // A fractional height is truncated, not rounded.
    QCOMPARE(model.display.imageHeight, 200);
  }

  void angleTakesEffectWithoutRepaint() {
    Enter(form->RotAngEdit, "7.5");
    QCOMPARE(model.display.rotationAngle, 7.5f);
    QVERIFY(repaints.empty());
    // Entering an angle leaves focus on the Apply button.
    QCOMPARE(form->focusWidget(), form->ApplyBtn);
  }

  void cancelKeepsTypedTextForTheNextApply() {
    TypeInto(form->PictScaleEdit, "4");
    QTest::mouseClick(form->OptCancelBtn, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->PictScaleEdit->text(), QString("4"));
    // Cancel hides the dialog without applying, but the typed 4 stays and is taken by the next
    // Apply.
    QCOMPARE(model.display.pixelBlock, 2);
    form->ShowOptions();
    QTest::mouseClick(form->ApplyBtn, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(model.display.pixelBlock, 4);
    // Every option applied, then a single repaint.
    QCOMPARE(model.display.sectionStep, 0.2f);
    // Figures the Apply above took from the edits' existing text, such as a step of 0.2 and an
    // angle of 3.
    QCOMPARE(model.display.rotationAngle, 3.0f);
    QCOMPARE(repaints, std::vector<QObject*>{form->ApplyBtn});
  }

  void applyFromElsewhereDoesNotRepaint() {
    // Called with a sender that is no dialog button, it applies the edits' text (pixel block 3)
    // but requests no repaint.
    form->ApplyOptions(this);
    QVERIFY(repaints.empty());
    QCOMPARE(model.display.pixelBlock, 3);
    QCOMPARE(model.display.densityScale, 1.0f);
    QCOMPARE(resizes, 2);
  }

  void escapeUndoesAndHides() {
    TypeInto(form->ZoomEdit, "2");
    QTest::keyClick(form->ZoomEdit, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
    // Escape restores the text in force and moves focus to Cancel as it hides.
    QCOMPARE(form->ZoomEdit->text(), QString("1.0"));
    QCOMPARE(model.frame.pixelsPerAngstrom, 20.0f);
    QCOMPARE(form->focusWidget(), form->OptCancelBtn);
    // Esc released on a button hides the dialog too.
    form->ShowOptions();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // Only a key release is sent, to check that the release alone hides the dialog.
    QTest::keyRelease(form->ApplyBtn, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
  }

  void textThatIsNoNumberShowsTheErrorAndKeepsTheOption() {
    Enter(form->ZoomEdit, "abc");
    QCOMPARE(boxes, QStringList{"'abc' is not a valid floating point value"});
    QCOMPARE(model.frame.pixelsPerAngstrom, 20.0f);
    QVERIFY(repaints.empty());
    // Within Apply, the options after the failing one stay as they were.
    TypeInto(form->ZoomEdit, "1.0");
    TypeInto(form->SectStepEdit, "x");
    TypeInto(form->RotAngEdit, "9");
    QTest::mouseClick(form->ApplyBtn, Qt::LeftButton);
    QCOMPARE(boxes.size(), 2);
    // The step text "x" fails before the angle is read, so the angle keeps 5.0, no repaint follows
    // and the dialog stays open.
    QCOMPARE(model.display.rotationAngle, 5.0f);
    QVERIFY(repaints.empty());
    QVERIFY(form->isVisible());
  }
};

QTEST_MAIN(OptionsDialogTest)
#include "options_dialog_test.moc"

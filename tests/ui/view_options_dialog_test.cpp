// Drives the options dialog through real key and mouse events on a session of
// its own, counting every repaint and resize it asks for.
#include "ui/view_options_dialog.h"

#include "ui/section_look_box.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <vector>

#include "model/map_model.h"
#include "panel_test_support.h"
#include "ui/message_boxes.h"
#include "core/session.h"
#include "ui/view_host.h"

using namespace zelka;

namespace {

// Counts what the dialog asks of its window.
struct RecordingHost : ViewHost {
  // Repaint and resize requests are tallied here, and the fixture reads them through const
  // references.
  int repaints = 0;
  int resizes = 0;
  void requestRepaint() override { ++repaints; }
  bool requestPattersonMap() override { return false; }
  void resizeSectionView() override { ++resizes; }
  void showOverlay(Overlay) override {}
  void mapCalculated() override {}
  void setNavigationEnabled(bool) override {}
  void setOptionsEnabled(bool) override {}
  void setStatusText(const QString&) override {}
  QString statusText() const override { return {}; }
  void showPanel(QWidget*) override {}
  QWidget* dialogParent() override { return nullptr; }
  bool sectionShown() const override { return true; }
  void placeCursor(int, int) override {}
  void ignoreNextRelease() override {}
};

}  // namespace

// QtTest calls init before each private slot and cleanup after it, so every test starts with a new
// session, host, message list and dialog.
class ViewOptionsDialogTest : public QObject {
  Q_OBJECT

  Session session;
  // Declared after session, so it binds to a member that exists. init assigns a new Session rather
  // than rebuilding it, so this reference stays valid.
  MapModel& model = session.model;
  RecordingHost host;
  // These alias the host's fields. Resetting the host with assignment in init zeroes what they
  // read without rebinding them.
  const int& repaints = host.repaints;
  const int& resizes = host.resizes;
  // Texts that would have gone to message boxes are collected here, in order, by the handler set
  // in init.
  QStringList boxes;
  ViewOptionsDialog* form = nullptr;

  // Return commits just this field. TypeInto alone leaves the text uncommitted until Apply, which
  // cancelKeepsTypedTextForTheNextApply relies on.
  void Enter(QLineEdit* edit, const QString& text) {
    TypeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

 private slots:
  void init() {
    session = Session();
    // Baseline is 20 pixels per Angstrom and 0.05 Angstrom per pixel (1/20), with a step of 4
    // pixels. The zoom tests scale these numbers, for example 1.25 × 20 = 25.
    model.frame.basePixelsPerAngstrom = 20;
    model.frame.pixelsPerAngstrom = 20;
    model.frame.angstromPerPixel = 0.05f;
    model.frame.stepPixels = 4;
    host = RecordingHost();
    boxes.clear();
    // Returning true stands for the box being answered, so no modal box stops the test.
    SetMessageHandler([this](MessageKind, const QString& text) {
      boxes << text;
      return true;
    });
    form = new ViewOptionsDialog(session, host);
    form->showDialog();
    // Key and mouse events only reach an active window, so each test waits for it.
    QVERIFY(QTest::qWaitForWindowActive(form));
  }
  void cleanup() {
    // The form is deleted before the message handler is cleared.
    delete form;
    SetMessageHandler({});
  }

  void dialogLooksAsDesigned() {
    QCOMPARE(form->windowTitle(), QString("Zelka Options"));
    QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
    // The nine view options above, the figure options below, then "Reset to defaults".
    // At least as designed, wider where a caption needs it: none is cut off.
    QVERIFY(form->width() >= 252);
    // The height is fixed at 193 pixels plus whatever the look box needs.
    QCOMPARE(form->height(), 193 + form->lookBox->height());
    for (const QLabel* label : form->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    QCOMPARE(form->focusWidget(), form->applyButton);
    QCOMPARE(form->zoomEdit->text(), QString("1.0"));
    QCOMPARE(form->pixelBlockEdit->text(), QString("3"));
    // Tab order: Cancel, Width, Height, Grid, Apply, Zoom, Scale, Levels, Step, Angle, Depth.
    form->cancelButton->setFocus();
    QStringList order;
    // Eleven Tabs from Cancel visit each focusable control once, recording its object name before
    // moving on.
    for (int i = 0; i < 11; ++i) {
      order << QApplication::focusWidget()->objectName();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, QStringList({"cancelButton", "widthEdit", "heightEdit", "pixelBlockEdit",
                                 "applyButton", "zoomEdit", "scaleEdit", "levelsEdit", "stepEdit",
                                 "angleEdit", "depthEdit"}));
    // Typing stops at the maximum length.
    TypeInto(form->levelsEdit, "12345");
    // The levels edit takes at most three characters.
    QCOMPARE(form->levelsEdit->text(), QString("123"));
  }

  void zoomButtonsScaleTheView() {
    QTest::mouseClick(form->zoomUp, Qt::LeftButton);
    // Each zoom click multiplies by 1.25, and the edit shows two decimals. The step in pixels
    // scales with it: 4 × 1.25 = 5.
    QCOMPARE(form->zoomEdit->text(), QString("1.25"));
    QCOMPARE(model.frame.pixelsPerAngstrom, 25.0f);
    QCOMPARE(model.frame.stepPixels, 5.0f);
    QCOMPARE(repaints, 1);
    QTest::mouseClick(form->zoomDown, Qt::LeftButton);
    QCOMPARE(form->zoomEdit->text(), QString("1.00"));
    QCOMPARE(model.frame.pixelsPerAngstrom, 20.0f);
    QCOMPARE(model.frame.stepPixels, 4.0f);
    // Both clicks of a fast double-click count.
    // Through the window, as the system delivers it: press, release, press, release.
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {},
                       form->zoomUp->mapTo(form, form->zoomUp->rect().center()));
    // Two clicks give 1.25 × 1.25 = 1.5625, shown as 1.56, while the model keeps the unrounded
    // 31.25 pixels per Angstrom.
    QCOMPARE(form->zoomEdit->text(), QString("1.56"));
    QCOMPARE(model.frame.pixelsPerAngstrom, 20 * 1.5625f);
    // A zoom of 0.001 or less is refused: the zoom in force is written back.
    Enter(form->zoomEdit, "0");
    // "0" is refused, and the text is restored from the zoom already in force.
    QCOMPARE(form->zoomEdit->text(), QString("1.56"));
    QCOMPARE(model.frame.pixelsPerAngstrom, 20 * 1.5625f);
  }

  void scaleButtonsShowRoundedScale() {
    model.grid.scale = 2;
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(form->scaleUp, Qt::LeftButton);
      shown << form->scaleEdit->text();
    }
    // The factor is 1.5 per click: 1.5, 2.25 and 3.375, shown as 3.38.
    QCOMPARE(shown, QStringList({"1.50", "2.25", "3.38"}));
    // The rounded 3.38 shown, not 3.375, is multiplied by the grid scale of 2.
    QCOMPARE(model.display.densityScale, 3.38f * 2);
    QCOMPARE(repaints, 3);
    TypeInto(form->scaleEdit, "1.0");
    // Fourteen clicks down from 1.0 stop at 0.01, and a further click leaves it there.
    for (int i = 0; i < 14; ++i) QTest::mouseClick(form->scaleDown, Qt::LeftButton);
    QCOMPARE(form->scaleEdit->text(), QString("0.01"));
    QTest::mouseClick(form->scaleDown, Qt::LeftButton);
    QCOMPARE(form->scaleEdit->text(), QString("0.01"));
  }

  void levelsStayWithinOneTo512() {
    QTest::mouseClick(form->levelsUp, Qt::LeftButton);
    // Levels up stores 512 without asking for a repaint.
    QCOMPARE(form->levelsEdit->text(), QString("512"));
    QCOMPARE(model.display.colorLevels, 512);
    QCOMPARE(repaints, 0);
    TypeInto(form->levelsEdit, "1");
    model.display.colorLevels = 77;
    // At 1 the down button changes neither the text nor the model.
    QTest::mouseClick(form->levelsDown, Qt::LeftButton);
    QCOMPARE(form->levelsEdit->text(), QString("1"));
    QCOMPARE(model.display.colorLevels, 77);
    QCOMPARE(repaints, 0);
    TypeInto(form->levelsEdit, "5");
    QTest::mouseClick(form->levelsDown, Qt::LeftButton);
    // From 5 the down button gives 2, applies it and repaints once.
    QCOMPARE(form->levelsEdit->text(), QString("2"));
    QCOMPARE(model.display.colorLevels, 2);
    QCOMPARE(repaints, 1);
    // Doubling 300 stops at 512 in the edit; the count waits for the next apply.
    Enter(form->levelsEdit, "300");
    QCOMPARE(model.display.colorLevels, 300);
    QTest::mouseClick(form->levelsUp, Qt::LeftButton);
    QCOMPARE(form->levelsEdit->text(), QString("512"));
    QCOMPARE(model.display.colorLevels, 300);
  }

  void stepAndDepthGiveLayers() {
    for (const char* bad : {"0", "-1"}) {
      Enter(form->stepEdit, bad);
      QCOMPARE(model.display.sectionStep, 0.1f);
      // A step of 0 or less becomes 0.1. The text is the float 0.1 widened to double, and the step
      // in pixels is 0.1 / 0.05 = 2.
      QCOMPARE(form->stepEdit->text(), QString("0.100000001490116"));
      QCOMPARE(model.frame.stepPixels, 0.1f / 0.05f);
    }
    QCOMPARE(repaints, 0);  // no layers yet, so no repaint for the step
    Enter(form->stepEdit, "0.2");
    struct Case {
      const char* depth;
      int layers;
    };
    // Counting starts after whatever repaints the 0.2 step entry made. Each depth entry then adds
    // exactly one, even the one that gives 0 layers.
    int expected = repaints;
    for (const Case& c : {Case{"1.0", 3}, Case{"0.9", 2}, Case{"0", 0}}) {
      Enter(form->depthEdit, c.depth);
      QCOMPARE(model.display.depthLayers, c.layers);
      QCOMPARE(repaints, ++expected);
    }
    Enter(form->depthEdit, "-2");
    // A negative depth is written back as 0.
    QCOMPARE(form->depthEdit->text(), QString("0"));
    QCOMPARE(model.display.sectionDepth, 0.0f);
    // A step change re-derives the layers from the depth text and repaints when there are some.
    TypeInto(form->depthEdit, "1.0");
    host.repaints = 0;
    Enter(form->stepEdit, "0.25");
    QCOMPARE(model.display.depthLayers, 2);
    QCOMPARE(repaints, 1);
  }

  void gridAndImageSizeRefuseOutOfRange() {
    Enter(form->pixelBlockEdit, "0");
    // Block size 0 is refused, and the edit falls back to the current 2 without a repaint.
    QCOMPARE(form->pixelBlockEdit->text(), QString("2"));
    QCOMPARE(model.display.pixelBlock, 2);
    QCOMPARE(repaints, 0);
    Enter(form->pixelBlockEdit, "7");
    QCOMPARE(model.display.pixelBlock, 7);
    QCOMPARE(repaints, 1);
    Enter(form->widthEdit, "300");
    QCOMPARE(model.display.imageWidth, 300);
    // The width takes one resize and one repaint and is saved in the session settings.
    QCOMPARE(resizes, 1);
    QCOMPARE(repaints, 2);
    QCOMPARE(session.settings.options.imageWidth, 300);
    for (const char* bad : {"0", "-5"}) {
      Enter(form->heightEdit, bad);
      // Heights of 0 or less fall back to 500, and they ask for no resize.
      QCOMPARE(form->heightEdit->text(), QString("500"));
      QCOMPARE(model.display.imageHeight, 500);
    }
    QCOMPARE(resizes, 1);
    Enter(form->heightEdit, "200.9");
    // The fraction is dropped: 200.9 becomes 200.
    QCOMPARE(model.display.imageHeight, 200);
  }

  void angleTakesEffectWithoutRepaint() {
    Enter(form->angleEdit, "7.5");
    QCOMPARE(model.display.rotationAngle, 7.5f);
    QCOMPARE(repaints, 0);
    // After the entry, focus goes back to Apply.
    QCOMPARE(form->focusWidget(), form->applyButton);
  }

  void cancelKeepsTypedTextForTheNextApply() {
    TypeInto(form->pixelBlockEdit, "4");
    QTest::mouseClick(form->cancelButton, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    // Cancel hides the dialog but keeps the typed "4", which the next Apply commits.
    QCOMPARE(form->pixelBlockEdit->text(), QString("4"));
    QCOMPARE(model.display.pixelBlock, 2);
    form->showDialog();
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(model.display.pixelBlock, 4);
    QCOMPARE(session.settings.options.view.pixelBlock, 4);
    // Every option applied, then a single repaint.
    QCOMPARE(model.display.sectionStep, 0.2f);
    // Apply commits every field, including the untouched step and angle, then asks for one
    // repaint.
    QCOMPARE(model.display.rotationAngle, 3.0f);
    QCOMPARE(repaints, 1);
  }

  void applyFromElsewhereDoesNotRepaint() {
    // With Repaint::No no repaint is asked for, but two resizes still are.
    form->applyAll(ViewOptionsDialog::Repaint::No);
    QCOMPARE(repaints, 0);
    QCOMPARE(model.display.pixelBlock, 3);
    QCOMPARE(model.display.densityScale, 1.0f);
    QCOMPARE(resizes, 2);
  }

  void escapeUndoesAndHides() {
    TypeInto(form->zoomEdit, "2");
    QTest::keyClick(form->zoomEdit, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
    // Escape restores the zoom text, hides the dialog and leaves focus on Cancel.
    QCOMPARE(form->zoomEdit->text(), QString("1.0"));
    QCOMPARE(model.frame.pixelsPerAngstrom, 20.0f);
    QCOMPARE(form->focusWidget(), form->cancelButton);
    // Esc released on a button hides the dialog too.
    form->showDialog();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // A release of Esc alone, with no press, is enough.
    QTest::keyRelease(form->applyButton, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
  }

  void textThatIsNoNumberShowsTheErrorAndKeepsTheOption() {
    Enter(form->zoomEdit, "abc");
    // A field that is not a number gives one message naming its text, and the option keeps its
    // value.
    QCOMPARE(boxes, QStringList{"'abc' is not a valid floating point value"});
    QCOMPARE(model.frame.pixelsPerAngstrom, 20.0f);
    QCOMPARE(repaints, 0);
    // Apply names every field that is not a number in one message and
    // applies none of the fields, not even the good ones.
    const float zoom = model.frame.pixelsPerAngstrom;
    TypeInto(form->zoomEdit, "2.0");
    TypeInto(form->stepEdit, "x");
    TypeInto(form->angleEdit, "9");
    TypeInto(form->heightEdit, "tall");
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
    QCOMPARE(boxes.size(), 2);
    // The fields are named in one message in the order Step then Height. Nothing is applied: the
    // angle keeps its earlier 5.0 and the dialog stays open.
    QCOMPARE(boxes[1], QString("Step: 'x' is not a valid floating point value\n"
                               "Height: 'tall' is not a valid floating point value"));
    QCOMPARE(model.display.rotationAngle, 5.0f);
    QCOMPARE(model.frame.pixelsPerAngstrom, zoom);
    QCOMPARE(repaints, 0);
    QVERIFY(form->isVisible());
  }
};

// Builds the application QtTest needs and runs each private slot with init and cleanup around it.
QTEST_MAIN(ViewOptionsDialogTest)
#include "view_options_dialog_test.moc"

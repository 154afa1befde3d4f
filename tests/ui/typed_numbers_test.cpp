// Hostile numbers typed into the options dialog of the real window, with a
// grid map shown: texts that are no number are refused with the error box and
// change nothing; "-0" and the locale's separators behave as the dialog's
// rules say; numbers that would make the repaint fail or run for hours are
// refused before they reach the view.
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <memory>

#include "calc/map_request.h"
#include "panel_test_support.h"
#include "ui/section_view.h"

using namespace zelka;

namespace {

/// The fields the nine options write.
struct Options {
  float pixelsPerAngstrom, displayScale, sectionStep, stepPixels, rotationAngle, sectionDepth;
  int colorLevels, depthLayers, imageWidth, imageHeight, pixelBlock;

  explicit Options(const MapModel& m)
      : pixelsPerAngstrom(m.frame.pixelsPerAngstrom),
        displayScale(m.display.densityScale),
        sectionStep(m.display.sectionStep),
        stepPixels(m.frame.stepPixels),
        rotationAngle(m.display.rotationAngle),
        sectionDepth(m.display.sectionDepth),
        colorLevels(m.display.colorLevels),
        depthLayers(m.display.depthLayers),
        imageWidth(m.display.imageWidth),
        imageHeight(m.display.imageHeight),
        pixelBlock(m.display.pixelBlock) {}

  bool operator==(const Options& o) const {
    return pixelsPerAngstrom == o.pixelsPerAngstrom && displayScale == o.displayScale &&
           sectionStep == o.sectionStep && stepPixels == o.stepPixels &&
           rotationAngle == o.rotationAngle && sectionDepth == o.sectionDepth &&
           colorLevels == o.colorLevels && depthLayers == o.depthLayers &&
           imageWidth == o.imageWidth && imageHeight == o.imageHeight && pixelBlock == o.pixelBlock;
  }
};

}  // namespace

class TypedNumbersTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;

  ViewOptionsDialog* dialog() { return w->optionsDialog(); }
  MapModel& model() { return w->model(); }
  QLineEdit* Edit(const QString& name) { return dialog()->findChild<QLineEdit*>(name); }

  void Enter(QLineEdit* edit, const QString& text) {
    TypeInto(edit, text);
    if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Return);
  }

 private slots:
  void init() {
    QLocale::setDefault(QLocale::c());
    w = std::make_unique<PanelWindow>();
    w->LoadPair("cod2013551_P-3m1/structure.cif", "cod2013551_P-3m1/calculated.fcf");
    QVERIFY(w->CalculateMap(w->gridMap->observedChoice, "0.3"));
    QVERIFY(w->action("gridMapOverlayAction")->isChecked());
    w->dock("gridMapDock")->close();  // the section has the window's width again
    QCoreApplication::processEvents();
    dialog()->showDialog();
    w->boxes.clear();
  }
  void cleanup() {
    w.reset();
    QLocale::setDefault(QLocale::c());
  }

  // Each text is cut to the edit's length as it is typed; what is left is
  // still no number of the float range.
  void noNumberIsRefusedInEveryEdit_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");  // the text cut to the edit's length
    struct Edit {
      const char* name;
      int length;
    };
    for (const Edit& edit : {Edit{"zoomEdit", 4}, Edit{"scaleEdit", 4}, Edit{"stepEdit", 5},
                             Edit{"angleEdit", 5}, Edit{"depthEdit", 5}, Edit{"widthEdit", 4},
                             Edit{"heightEdit", 4}, Edit{"levelsEdit", 3}}) {
      for (const char* text : {"nan", "NaN", "inf", "-inf", "1e400", "1e39", "", "-", "1,5e"}) {
        const QString typed = QString(text).left(edit.length);
        if (typed == "1e4" || typed == "1e3") continue;  // numbers after all
        QTest::newRow(qPrintable(QString("%1 %2").arg(edit.name, text)))
            << edit.name << text << typed;
      }
    }
    for (const char* text : {"n", "i", "-", ""}) {
      QTest::newRow(qPrintable(QString("pixelBlockEdit %1").arg(text)))
          << "pixelBlockEdit" << text << text;
    }
  }
  void noNumberIsRefusedInEveryEdit() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QLineEdit* e = Edit(edit);
    QVERIFY(e);
    const Options before(model());
    Enter(e, text);
    QCOMPARE(w->boxes.size(), 1);
    QVERIFY2(w->boxes[0].text.contains("is not a valid floating point value"),
             qPrintable(w->boxes[0].text));
    QVERIFY(Options(model()) == before);
    QCOMPARE(e->text(), typed);  // what was typed stays
    // The window goes on: a valid number afterwards is taken.
    Enter(Edit("angleEdit"), "7.5");
    QCOMPARE(model().display.rotationAngle, 7.5f);
  }

  void minusZeroFollowsEachOptionsRule() {
    const Options before(model());
    for (const char* name : {"zoomEdit", "scaleEdit", "levelsEdit", "stepEdit", "angleEdit",
                             "depthEdit", "widthEdit", "heightEdit"}) {
      Enter(Edit(name), "-0");
    }
    QVERIFY2(w->boxes.isEmpty(), qPrintable(w->boxes.isEmpty() ? "" : w->boxes[0].text));
    // A zoom not above 0.001 is refused and the zoom in force written back.
    QCOMPARE(Edit("zoomEdit")->text(), QString("1.00"));
    QCOMPARE(model().frame.pixelsPerAngstrom, before.pixelsPerAngstrom);
    // A scale of zero is taken, shown without a sign.
    QCOMPARE(Edit("scaleEdit")->text(), QString("0.00"));
    QCOMPARE(model().display.densityScale, 0.0f);
    // Levels below 1: the text becomes 1 and the count stays.
    QCOMPARE(Edit("levelsEdit")->text(), QString("1"));
    QCOMPARE(model().display.colorLevels, before.colorLevels);
    // A step not above 0 becomes 0.1.
    QCOMPARE(Edit("stepEdit")->text(), QString("0.100000001490116"));
    QCOMPARE(model().display.sectionStep, 0.1f);
    // Angle and depth take zero, a positive one.
    QCOMPARE(model().display.rotationAngle, 0.0f);
    QVERIFY(!std::signbit(model().display.rotationAngle));
    QCOMPARE(model().display.sectionDepth, 0.0f);
    QVERIFY(!std::signbit(model().display.sectionDepth));
    QCOMPARE(model().display.depthLayers, 0);
    // An empty image keeps the size in force.
    QCOMPARE(model().display.imageWidth, before.imageWidth);
    QCOMPARE(model().display.imageHeight, before.imageHeight);
    QCOMPARE(Edit("widthEdit")->text(), QString::number(before.imageWidth));
  }

  void separatorsFollowTheLocale() {
    const float base = model().frame.basePixelsPerAngstrom;
    // C locale: the comma is no separator, and no thousands are grouped.
    Enter(Edit("zoomEdit"), "1,5");
    Enter(Edit("widthEdit"), "1,00");
    QCOMPARE(w->boxes.size(), 2);
    QCOMPARE(model().display.imageWidth, 500);
    Enter(Edit("zoomEdit"), "1.5");
    QCOMPARE(Edit("zoomEdit")->text(), QString("1.50"));
    QCOMPARE(model().frame.pixelsPerAngstrom, base * 1.5f);

    // German: the comma separates decimals, and a point is refused rather than
    // read as a thousands separator (1.25 is not 125).
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TypeInto(Edit("depthEdit"), "0");  // read by the step's rule too
    w->boxes.clear();
    Enter(Edit("zoomEdit"), "1,25");
    QCOMPARE(Edit("zoomEdit")->text(), QString("1,25"));
    QCOMPARE(model().frame.pixelsPerAngstrom, base * 1.25f);
    Enter(Edit("stepEdit"), "1.25");
    QCOMPARE(w->boxes.size(), 1);
    QCOMPARE(model().display.sectionStep, 0.2f);
    Enter(Edit("stepEdit"), "0,25");
    QCOMPARE(model().display.sectionStep, 0.25f);
    Enter(Edit("stepEdit"), "-1");
    QCOMPARE(Edit("stepEdit")->text(), QString("0,100000001490116"));
    TypeInto(Edit("scaleEdit"), "1,0");
    QTest::mouseClick(dialog()->scaleUp, Qt::LeftButton);
    QCOMPARE(Edit("scaleEdit")->text(), QString("1,50"));
    QCOMPARE(model().display.densityScale, 1.5f * model().grid.scale);
    QCOMPARE(w->boxes.size(), 1);
  }

  // Numbers of the float range that the edits let through but the view
  // cannot use: refused with a message, or taken with a sound picture.
  void extremeNumbersKeepTheWindowWorking_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::newRow("scale 1e38") << "scaleEdit"
                                << "1e38";
    QTest::newRow("angle 1e38") << "angleEdit"
                                << "1e38";
    QTest::newRow("step 1e-38") << "stepEdit"
                                << "1e-38";
    QTest::newRow("levels 1e2") << "levelsEdit"
                                << "1e2";
    QTest::newRow("zoom 1e38") << "zoomEdit"
                               << "1e38";
  }
  void extremeNumbersKeepTheWindowWorking() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    Enter(Edit(edit), text);
    // Apply repaints with everything in force; a rotation and a step follow.
    QTest::mouseClick(dialog()->applyButton, Qt::LeftButton);
    QTest::mouseClick(w->Part<QToolButton>(QStringLiteral("tiltUpButton")), Qt::LeftButton);
    QTest::mouseClick(w->Part<QToolButton>(QStringLiteral("planeNearerButton")), Qt::LeftButton);
    QVERIFY(!w->sectionView()->Picture().isNull());
    QVERIFY(w->statusText().contains("Maximum"));
  }

  // A slab of more than 100 layers a side, or an image beyond the four-digit
  // edit, would block the window or leave it blank: refused, value in force
  // written back.
  void sizesThatCannotBeDrawnAreRefused_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("depth 99999") << "depthEdit"
                                 << "99999"
                                 << "0";
    QTest::newRow("depth 1e38") << "depthEdit"
                                << "1e38"
                                << "0";
    QTest::newRow("width 1e38") << "widthEdit"
                                << "1e38"
                                << "500";
    QTest::newRow("height 1e38") << "heightEdit"
                                 << "1e38"
                                 << "500";
  }
  void sizesThatCannotBeDrawnAreRefused() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const Options before(model());
    Enter(Edit(edit), text);
    QVERIFY(w->boxes.isEmpty());
    QCOMPARE(Edit(edit)->text(), shown);
    QVERIFY(Options(model()) == before);
    QVERIFY(!w->sectionView()->Picture().isNull());
  }

  void aStepThatMakesTheSlabTooThickIsRefused() {
    Enter(Edit("depthEdit"), "2");
    QCOMPARE(model().display.depthLayers, 5);
    const Options before(model());
    Enter(Edit("stepEdit"), "0.001");
    QCOMPARE(Edit("stepEdit")->text(), QString("0.200000002980232"));
    QVERIFY(Options(model()) == before);
  }
};

QTEST_MAIN(TypedNumbersTest)
#include "typed_numbers_test.moc"

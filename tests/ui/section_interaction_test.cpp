// Mouse, navigation buttons and keys on the section of a real structure,
// driven with real events on the real window.
#include <QToolBar>
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include <QCheckBox>

#include "canvas/section_painter.h"
#include "classic_look.h"
#include "panel_test_support.h"

using namespace zelka;

namespace {

const QString Data = QStringLiteral(ZELKA_TEST_DATA);
const QString Example = Data + QStringLiteral("/../../examples/ntd106c_P-1.cif");
const QString StructureOnly = Data + QStringLiteral("/ntd106c_P-1/P-1.cif");

QImage WithoutCross(const QImage& picture, int x, int y) {
  QImage clean = picture.copy();
  ToggleCursorCross(clean, x, y);
  return clean;
}

// The coordinates part of the read-out, without distance and value.
QString Coordinates(const QString& readout) { return readout.left(readout.indexOf("[ Distance")); }

int CountColour(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

int DifferentPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

}  // namespace

class SectionInteractionTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;

  void Start(const QString& file) {
    w = std::make_unique<PanelWindow>(QStringList{file});
    QVERIFY(QTest::qWaitForWindowExposed(w->form.get()));
    // The pixels compared are those of the plain density picture of 500 x 500.
    UseClassicLook(*w->form);
    // The file alone, without the reflections of the .fcf beside it.
    w->dataChoice()->partnerBox->setChecked(false);
    QTest::mouseClick(w->dataChoice()->loadButton, Qt::LeftButton);
    QVERIFY(w->sectionView()->isVisible());
    w->dock("gridMapDock")->hide();
    QTest::qWait(10);  // the section takes back the dock's room
    w->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->form.get()));
    w->form->setFocus();
    // The release of the Load click, which ends the data choice, arrives on
    // the section and leaves the cross where it is.
    const QPoint cross = w->cross();
    QTest::mouseRelease(w->sectionView(), Qt::LeftButton, {}, cross);
    QCOMPARE(w->cross(), cross);
  }

  QImage& Picture() { return w->sectionView()->Picture(); }
  QToolButton* Button(const char* name) const { return w->Part<QToolButton>(QLatin1String(name)); }

  // A double-click as the window system delivers it: press, release, the
  // double-click in place of the second press, release.
  void DoubleClick(QPoint at) {
    QTest::mouseClick(w->sectionView(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->sectionView(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(w->sectionView(), Qt::LeftButton, {}, at);
  }

 private slots:
  void init() { Start(Example); }
  void cleanup() { w.reset(); }

  void clickMovesTheCrossWithoutRepaint() {
    const QImage before = Picture().copy();
    const QString readout = w->readout()->text();
    // A mark that any repaint would paint over.
    Picture().setPixel(5, 5, qRgb(1, 2, 3));
    QTest::mouseClick(w->sectionView(), Qt::LeftButton, {}, QPoint(100, 120));
    QCOMPARE(w->cross(), QPoint(100, 120));
    QCOMPARE(Picture().pixel(5, 5) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
    Picture().setPixel(5, 5, before.pixel(5, 5));
    // Only the cross has moved.
    QCOMPARE(WithoutCross(Picture(), 100, 120), WithoutCross(before, 250, 250));
    QVERIFY(w->readout()->text() != readout);
    QCOMPARE(w->model().frame.anchorX, 100.0f);
    // The click is over: the next release alone is a click of its own.
    QTest::mouseRelease(w->sectionView(), Qt::LeftButton, {}, QPoint(130, 140));
    QCOMPARE(w->cross(), QPoint(130, 140));
  }

  void dragShiftsThePicture() {
    // Pressed near the cell centre, the picked point stays in the cell shown,
    // so the outline and the atoms move with the picture.
    const QImage before = WithoutCross(Picture(), 250, 250);
    QTest::mousePress(w->sectionView(), Qt::LeftButton, {}, QPoint(230, 240));
    const QString picked = Coordinates(w->readout()->text());
    QTest::mouseRelease(w->sectionView(), Qt::LeftButton, {}, QPoint(280, 260));
    QCOMPARE(w->cross(), QPoint(280, 260));
    QCOMPARE(Coordinates(w->readout()->text()), picked);
    const QImage after = WithoutCross(Picture(), 280, 260);
    QVERIFY(DifferentPixels(after.copy(50, 20, 450, 480), before.copy(0, 0, 450, 480)) < 20);
  }

  void middleReleaseShiftsLikeADrag() {
    QTest::mouseClick(w->sectionView(), Qt::LeftButton, {}, QPoint(240, 245));
    const QImage before = WithoutCross(Picture(), 240, 245);
    QTest::mousePress(w->sectionView(), Qt::MiddleButton, {}, QPoint(270, 285));
    QCOMPARE(w->cross(), QPoint(240, 245));  // the press itself changes nothing
    QTest::mouseRelease(w->sectionView(), Qt::MiddleButton, {}, QPoint(270, 285));
    QCOMPARE(w->cross(), QPoint(270, 285));
    // Up to the phase of a few dots of the outline's dotted edges.
    QVERIFY(DifferentPixels(WithoutCross(Picture(), 270, 285).copy(30, 40, 470, 460),
                            before.copy(0, 0, 470, 460)) < 20);
  }

  void rightClickLeavesEverything() {
    const QImage before = Picture().copy();
    const QString readout = w->readout()->text();
    const float anchorX = w->model().frame.anchorX;
    QTest::mousePress(w->sectionView(), Qt::RightButton, {}, QPoint(300, 310));
    QTest::mouseRelease(w->sectionView(), Qt::RightButton, {}, QPoint(300, 310));
    w->menu("viewMenu")->hide();
    QCOMPARE(w->cross(), QPoint(250, 250));
    QCOMPARE(w->model().frame.anchorX, anchorX);
    QCOMPARE(w->readout()->text(), readout);
    QCOMPARE(Picture(), before);
  }

  void doubleClickOpensTheAtomPanel() {
    QVERIFY(!w->dock("atomDock")->isVisible());
    DoubleClick(QPoint(200, 200));
    QVERIFY(w->dock("atomDock")->isVisible());
    QVERIFY(w->atomPanel->imageMinimumButton->isEnabled());  // the example has reflections
    QCOMPARE(w->dock("atomDock")->focusWidget(), static_cast<QWidget*>(w->atomPanel->nameEdit));
    // The press filled the panel with the cursor point: no atom there.
    QVERIFY(w->atomPanel->nameEdit->text().isEmpty());
    QCOMPARE(w->atomPanel->xEdit->text(), w->readout()->text().mid(8, 7));
    QVERIFY(!w->atomPanel->deleteButton->isEnabled());
    QCOMPARE(w->atomPanel->selectedAtom(), -1);
    // Esc released in an edit hides the panel; the edits keep their texts.
    w->atomPanel->nameEdit->setText("Fe1");
    QTest::keyRelease(w->atomPanel->nameEdit, Qt::Key_Escape);
    QVERIFY(!w->dock("atomDock")->isVisible());
    QCOMPARE(w->atomPanel->nameEdit->text(), QString("Fe1"));
    // The double-click is over: the next release alone is a click, which
    // moves the cross and leaves the panel closed.
    QTest::mouseRelease(w->sectionView(), Qt::LeftButton, {}, QPoint(220, 230));
    QCOMPARE(w->cross(), QPoint(220, 230));
    QVERIFY(!w->dock("atomDock")->isVisible());
  }

  void pressOnAnAtomFillsThePanel() {
    // An atom at the cursor point, which Home put at the cell centre.
    AtomSite site;
    site.label = "Q1";
    site.x = 0.5f;
    site.y = 0.5f;
    site.z = 0.125f;
    // First in the list, so that the pick finds it before any atom nearby.
    w->atoms().sites.insert(w->atoms().sites.begin(), site);
    w->model().frame.cursorPoint = {0.5f, 0.5f, 0.125f};
    w->key(Qt::Key_Insert);  // a turn: a repaint that keeps the cursor point
    QTest::mouseClick(w->sectionView(), Qt::LeftButton, {}, QPoint(250, 250));
    QCOMPARE(w->atomPanel->nameEdit->text(), QString("Q1"));
    QCOMPARE(w->atomPanel->zEdit->text(), QString("0.12500"));
    QCOMPARE(w->atomPanel->selectedAtom(), 0);
    QVERIFY(!w->atomPanel->edited());
    QVERIFY(w->atomPanel->deleteButton->isEnabled());
  }

  void digitsSetTheRotationAngle() {
    w->key(Qt::Key_7);
    QCOMPARE(w->model().display.rotationAngle, 7.0f);
    QCOMPARE(w->optionsDialog()->angleEdit->text(), QString("7"));
    w->key(Qt::Key_0);
    w->key(Qt::Key_4, Qt::KeypadModifier);
    QCOMPARE(w->model().display.rotationAngle, 7.0f);
    QCOMPARE(w->optionsDialog()->angleEdit->text(), QString("7"));
  }

  void keysRotateAndMove() {
    const MapModel& model = w->model();
    const QString readout = w->readout()->text();
    w->key(Qt::Key_Insert);  // Insert turns counter-clockwise
    QVERIFY(model.frame.axes[0][1] > 0.05);
    QCOMPARE(model.frame.axes[2], (Vec3d{0, 0, 1}));
    QCOMPARE(w->readout()->text(), readout);  // a rotation keeps the read-out
    w->key(Qt::Key_End);
    QVERIFY(std::abs(model.frame.axes[0][1]) < 1e-9);
    w->key(Qt::Key_Up);
    QVERIFY(model.frame.axes[1][2] > 0.05);
    w->key(Qt::Key_Down);
    w->key(Qt::Key_Left);
    QVERIFY(model.frame.axes[0][2] > 0.05);
    // The Home key resets the view as the Home button does.
    w->key(Qt::Key_Home);
    QCOMPARE(model.frame.axes, (Mat3d{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
    QCOMPARE(w->cross(), QPoint(250, 250));
    w->key(Qt::Key_Left);
    QTest::mousePress(Button("homeButton"), Qt::LeftButton);
    QCOMPARE(model.frame.axes, (Mat3d{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
    QCOMPARE(w->cross(), QPoint(250, 250));
  }

  void upThenDownRestoresThePlane() {
    const float offset = w->model().frame.sectionOffset;
    const QImage before = Picture().copy();
    w->key(Qt::Key_PageUp);
    QVERIFY2(w->readout()->text().contains("[ Distance : 0.200 ]"),
             qPrintable(w->readout()->text()));
    QVERIFY(w->model().frame.sectionOffset > offset);
    QTest::mousePress(Button("planeFartherButton"), Qt::LeftButton);
    QVERIFY2(w->readout()->text().contains("[ Distance : 0.200 ]"),
             qPrintable(w->readout()->text()));
    QVERIFY(std::abs(w->model().frame.sectionOffset - offset) < 1e-3f);
    QCOMPARE(Picture(), before);
  }

  void buttonsActOnThePressOfAnyButton() {
    const Mat3d axes = w->model().frame.axes;
    QTest::mousePress(Button("tiltUpButton"), Qt::RightButton);
    QVERIFY(w->model().frame.axes != axes);
    QTest::mouseRelease(Button("tiltUpButton"), Qt::RightButton);
    QTest::mousePress(Button("tiltDownButton"), Qt::LeftButton);
    QTest::mouseRelease(Button("tiltDownButton"), Qt::LeftButton);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col)
        QVERIFY(std::abs(w->model().frame.axes[row][col] - axes[row][col]) < 1e-9);
  }

  void keysIgnoredWhileTheGridScaleEditHasFocus() {
    QVERIFY(w->trigger("gridMapAction"));
    QApplication::setActiveWindow(w->dock("gridMapDock"));
    w->gridMap->differenceFactorEdit->setFocus();
    QVERIFY(w->gridMap->differenceFactorEdit->hasFocus());
    const Mat3d axes = w->model().frame.axes;
    QTest::keyClick(w->gridMap->differenceFactorEdit, Qt::Key_Left);
    QTest::keyClick(w->gridMap->differenceFactorEdit, Qt::Key_5);
    QCOMPARE(w->model().frame.axes, axes);
    QCOMPARE(w->model().display.rotationAngle, 3.0f);
  }

  void spaceWithoutFourierButtonDoesNothing() {
    QVERIFY(!Button("fourierButton")->isEnabled());
    const QImage before = Picture().copy();
    w->key(Qt::Key_Space);
    QTest::mousePress(Button("fourierButton"), Qt::LeftButton);
    QCOMPARE(w->model().display.densityMode, DensityMode::None);
    QCOMPARE(Picture(), before);
    QVERIFY(!w->statusText().contains("FOURIER"));
  }

  void densityModesWithAGridMap() {
    const QImage plain = Picture().copy();
    // A grid map through the real panel.
    QVERIFY(w->trigger("gridMapAction"));
    auto* calculate = w->dock("gridMapDock")->findChild<QPushButton*>("calculateButton");
    QVERIFY(calculate);
    QTest::mouseClick(calculate, Qt::LeftButton);
    QTest::qWait(10);  // the panel closed: the section takes back its room
    QVERIFY(w->model().grid.calculated);
    QVERIFY(Button("fourierButton")->isEnabled());
    QCOMPARE(w->model().display.densityMode, DensityMode::Grid);
    QVERIFY(!w->statusText().contains("[ Maximum : 0.000 ]"));
    const QImage grid = Picture().copy();
    QVERIFY(DifferentPixels(grid, plain) > 1000);

    // F draws one summed section; the next repaint returns to the grid map.
    w->key(Qt::Key_Space);
    QCOMPARE(w->model().display.densityMode, DensityMode::Fourier);
    const QImage summed = Picture().copy();
    QVERIFY(DifferentPixels(summed, grid) > 100);
    QVERIFY(DifferentPixels(summed, plain) > 1000);
    w->key(Qt::Key_PageUp);
    QCOMPARE(w->model().display.densityMode, DensityMode::Grid);
    w->key(Qt::Key_PageDown);
    QCOMPARE(Picture(), grid);

    // Grid-Map off: no density layer, the mode stays 0.
    QVERIFY(w->trigger("gridMapOverlayAction"));
    QCOMPARE(w->model().display.densityMode, DensityMode::Grid);
    QCOMPARE(Picture(), plain);
    // Now F sums every repaint until the grid map is shown again.
    QTest::mousePress(Button("fourierButton"), Qt::LeftButton);
    w->key(Qt::Key_PageUp);
    w->key(Qt::Key_PageDown);
    QCOMPARE(w->model().display.densityMode, DensityMode::Fourier);
    QCOMPARE(Picture(), summed);
    QVERIFY(w->trigger("gridMapOverlayAction"));
    QCOMPARE(w->model().display.densityMode, DensityMode::Grid);
    QCOMPARE(Picture(), grid);
  }

  void cellToggleRepaints() {
    const QImage with = Picture().copy();
    QVERIFY(CountColour(with, qRgb(255, 0, 0)) > 50);  // the red a edge
    w->action("cellOverlayAction")->trigger();
    QVERIFY(!w->action("cellOverlayAction")->isChecked());
    QCOMPARE(CountColour(Picture(), qRgb(255, 0, 0)), 0);
    w->action("cellOverlayAction")->trigger();
    QVERIFY(w->action("cellOverlayAction")->isChecked());
    QCOMPARE(Picture(), with);
  }

  void noReflectionsImageMinimumFromAtoms() {
    w.reset();
    Start(StructureOnly);
    DoubleClick(QPoint(200, 200));
    QVERIFY(w->dock("atomDock")->isVisible());
    // Its Patterson map is made from the atoms.
    QVERIFY(w->atomPanel->imageMinimumButton->isEnabled());
    // Every repaint switches the Fourier button off while there are no reflections.
    Button("fourierButton")->setEnabled(true);
    QTest::mousePress(Button("homeButton"), Qt::LeftButton);
    QVERIFY(!Button("fourierButton")->isEnabled());
  }

  void mapOptionsShowsTheDialog() {
    QVERIFY(!w->optionsDialog()->isVisible());
    QVERIFY(w->trigger("viewOptionsAction"));
    QVERIFY(w->optionsDialog()->isVisible());
    QVERIFY(w->optionsDialog()->windowFlags() & Qt::WindowStaysOnTopHint);
    // The window stays usable: keys still reach the section.
    w->form->activateWindow();
    w->key(Qt::Key_6);
    QCOMPARE(w->optionsDialog()->angleEdit->text(), QString("6"));
  }
};

QTEST_MAIN(SectionInteractionTest)
#include "section_interaction_test.moc"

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

#include "canvas/section_painter.h"
#include "ui/atom_panel.h"
#include <QCheckBox>

#include "ui/data_choice_panel.h"
#include "ui/grid_map_panel.h"
#include "classic_look.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/section_view.h"
#include "ui/view_options_dialog.h"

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

  std::unique_ptr<MainWindow> form;
  QStringList boxes;

  void Start(const QString& file) {
    form = std::make_unique<MainWindow>(QStringList{file});
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The pixels compared are those of the plain density picture of 500 x 500.
    UseClassicLook(*form);
    // The file alone, without the reflections of the .fcf beside it.
    form->dataChoice->partnerBox->setChecked(false);
    QTest::mouseClick(form->dataChoice->loadButton, Qt::LeftButton);
    QVERIFY(form->sectionView->isVisible());
    form->gridMapDock->hide();
    QTest::qWait(10);  // the section takes back the dock's room
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->setFocus();
    form->mouseState = MouseState::Normal;
  }

  QImage& Picture() { return form->sectionView->Picture(); }

  // A double-click as the window system delivers it: press, release, the
  // double-click in place of the second press, release.
  void DoubleClick(QPoint at) {
    QTest::mouseClick(form->sectionView, Qt::LeftButton, {}, at);
    QTest::mouseDClick(form->sectionView, Qt::LeftButton, {}, at);
    QTest::mouseRelease(form->sectionView, Qt::LeftButton, {}, at);
  }

 private slots:
  void init() {
    boxes.clear();
    SetMessageHandler([this](MessageKind, const QString& text) {
      boxes << text;
      return false;
    });
    Start(Example);
  }

  void cleanup() {
    form.reset();
    SetMessageHandler({});
  }

  void clickMovesTheCrossWithoutRepaint() {
    const QImage before = Picture().copy();
    const QString readout = form->readout->text();
    // A mark that any repaint would paint over.
    Picture().setPixel(5, 5, qRgb(1, 2, 3));
    QTest::mouseClick(form->sectionView, Qt::LeftButton, {}, QPoint(100, 120));
    QCOMPARE(form->cursorX, 100);
    QCOMPARE(form->cursorY, 120);
    QCOMPARE(Picture().pixel(5, 5) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
    Picture().setPixel(5, 5, before.pixel(5, 5));
    // Only the cross has moved.
    QCOMPARE(WithoutCross(Picture(), 100, 120), WithoutCross(before, 250, 250));
    QVERIFY(form->readout->text() != readout);
    QCOMPARE(form->model().frame.anchorX, 100.0f);
    QCOMPARE(form->mouseState, MouseState::Normal);
  }

  void dragShiftsThePicture() {
    // Pressed near the cell centre, the picked point stays in the cell shown,
    // so the outline and the atoms move with the picture.
    const QImage before = WithoutCross(Picture(), 250, 250);
    QTest::mousePress(form->sectionView, Qt::LeftButton, {}, QPoint(230, 240));
    const QString picked = Coordinates(form->readout->text());
    QTest::mouseRelease(form->sectionView, Qt::LeftButton, {}, QPoint(280, 260));
    QCOMPARE(form->cursorX, 280);
    QCOMPARE(form->cursorY, 260);
    QCOMPARE(Coordinates(form->readout->text()), picked);
    const QImage after = WithoutCross(Picture(), 280, 260);
    QVERIFY(DifferentPixels(after.copy(50, 20, 450, 480), before.copy(0, 0, 450, 480)) < 20);
  }

  void middleReleaseShiftsLikeADrag() {
    QTest::mouseClick(form->sectionView, Qt::LeftButton, {}, QPoint(240, 245));
    const QImage before = WithoutCross(Picture(), 240, 245);
    QTest::mousePress(form->sectionView, Qt::MiddleButton, {}, QPoint(270, 285));
    QCOMPARE(form->cursorX, 240);  // the press itself changes nothing
    QTest::mouseRelease(form->sectionView, Qt::MiddleButton, {}, QPoint(270, 285));
    QCOMPARE(form->cursorX, 270);
    QCOMPARE(form->cursorY, 285);
    // Up to the phase of a few dots of the outline's dotted edges.
    QVERIFY(DifferentPixels(WithoutCross(Picture(), 270, 285).copy(30, 40, 470, 460),
                            before.copy(0, 0, 470, 460)) < 20);
  }

  void rightClickLeavesEverything() {
    const QImage before = Picture().copy();
    const QString readout = form->readout->text();
    const float anchorX = form->model().frame.anchorX;
    QTest::mousePress(form->sectionView, Qt::RightButton, {}, QPoint(300, 310));
    QTest::mouseRelease(form->sectionView, Qt::RightButton, {}, QPoint(300, 310));
    form->viewMenu->hide();
    QCOMPARE(form->cursorX, 250);
    QCOMPARE(form->model().frame.anchorX, anchorX);
    QCOMPARE(form->readout->text(), readout);
    QCOMPARE(Picture(), before);
  }

  void doubleClickOpensTheAtomPanel() {
    QVERIFY(!form->atomDock->isVisible());
    DoubleClick(QPoint(200, 200));
    QVERIFY(form->atomDock->isVisible());
    QCOMPARE(form->mouseState, MouseState::Normal);
    QVERIFY(form->atomPanel->imageMinimumButton->isEnabled());  // the example has reflections
    QCOMPARE(form->atomDock->focusWidget(), static_cast<QWidget*>(form->atomPanel->nameEdit));
    // The press filled the panel with the cursor point: no atom there.
    QVERIFY(form->atomPanel->nameEdit->text().isEmpty());
    QCOMPARE(form->atomPanel->xEdit->text(), form->readout->text().mid(8, 7));
    QVERIFY(!form->atomPanel->deleteButton->isEnabled());
    QCOMPARE(form->atomPanel->selectedAtom(), -1);
    // Esc released in an edit hides the panel; the edits keep their texts.
    form->atomPanel->nameEdit->setText("Fe1");
    QTest::keyRelease(form->atomPanel->nameEdit, Qt::Key_Escape);
    QVERIFY(!form->atomDock->isVisible());
    QCOMPARE(form->atomPanel->nameEdit->text(), QString("Fe1"));
  }

  void pressOnAnAtomFillsThePanel() {
    // An atom at the cursor point, which Home put at the cell centre.
    AtomSite site;
    site.label = "Q1";
    site.x = 0.5f;
    site.y = 0.5f;
    site.z = 0.125f;
    // First in the list, so that the pick finds it before any atom nearby.
    form->atoms().sites.insert(form->atoms().sites.begin(), site);
    form->model().frame.cursorPoint = {0.5f, 0.5f, 0.125f};
    form->rotateView(Rotation::TurnCounterClockwise);  // a repaint that keeps the cursor point
    QTest::mouseClick(form->sectionView, Qt::LeftButton, {}, QPoint(250, 250));
    QCOMPARE(form->atomPanel->nameEdit->text(), QString("Q1"));
    QCOMPARE(form->atomPanel->zEdit->text(), QString("0.12500"));
    QCOMPARE(form->atomPanel->selectedAtom(), 0);
    QVERIFY(!form->atomPanel->edited());
    QVERIFY(form->atomPanel->deleteButton->isEnabled());
  }

  void digitsSetTheRotationAngle() {
    QTest::keyClick(form.get(), Qt::Key_7);
    QCOMPARE(form->model().display.rotationAngle, 7.0f);
    QCOMPARE(form->optionsDialog->angleEdit->text(), QString("7"));
    QTest::keyClick(form.get(), Qt::Key_0);
    QTest::keyClick(form.get(), Qt::Key_4, Qt::KeypadModifier);
    QCOMPARE(form->model().display.rotationAngle, 7.0f);
    QCOMPARE(form->optionsDialog->angleEdit->text(), QString("7"));
  }

  void keysRotateAndMove() {
    const MapModel& model = form->model();
    const QString readout = form->readout->text();
    QTest::keyClick(form.get(), Qt::Key_Insert);  // Insert turns counter-clockwise
    QVERIFY(model.frame.axes[0][1] > 0.05);
    QCOMPARE(model.frame.axes[2], (Vec3d{0, 0, 1}));
    QCOMPARE(form->readout->text(), readout);  // a rotation keeps the read-out
    QTest::keyClick(form.get(), Qt::Key_End);
    QVERIFY(std::abs(model.frame.axes[0][1]) < 1e-9);
    QTest::keyClick(form.get(), Qt::Key_Up);
    QVERIFY(model.frame.axes[1][2] > 0.05);
    QTest::keyClick(form.get(), Qt::Key_Down);
    QTest::keyClick(form.get(), Qt::Key_Left);
    QVERIFY(model.frame.axes[0][2] > 0.05);
    // The Home key resets the view as the Home button does.
    QTest::keyClick(form.get(), Qt::Key_Home);
    QCOMPARE(model.frame.axes, (Mat3d{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
    QCOMPARE(form->cursorX, 250);
    QTest::keyClick(form.get(), Qt::Key_Left);
    QTest::mousePress(form->homeButton, Qt::LeftButton);
    QCOMPARE(model.frame.axes, (Mat3d{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
    QCOMPARE(form->cursorX, 250);
  }

  void upThenDownRestoresThePlane() {
    const float offset = form->model().frame.sectionOffset;
    const QImage before = Picture().copy();
    QTest::keyClick(form.get(), Qt::Key_PageUp);
    QVERIFY2(form->readout->text().contains("[ Distance : 0.200 ]"),
             qPrintable(form->readout->text()));
    QVERIFY(form->model().frame.sectionOffset > offset);
    QTest::mousePress(form->planeFartherButton, Qt::LeftButton);
    QVERIFY2(form->readout->text().contains("[ Distance : 0.200 ]"),
             qPrintable(form->readout->text()));
    QVERIFY(std::abs(form->model().frame.sectionOffset - offset) < 1e-3f);
    QCOMPARE(Picture(), before);
  }

  void buttonsActOnThePressOfAnyButton() {
    const Mat3d axes = form->model().frame.axes;
    QTest::mousePress(form->tiltUpButton, Qt::RightButton);
    QVERIFY(form->model().frame.axes != axes);
    QTest::mouseRelease(form->tiltUpButton, Qt::RightButton);
    QTest::mousePress(form->tiltDownButton, Qt::LeftButton);
    QTest::mouseRelease(form->tiltDownButton, Qt::LeftButton);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col)
        QVERIFY(std::abs(form->model().frame.axes[row][col] - axes[row][col]) < 1e-9);
  }

  void keysIgnoredWhileTheGridScaleEditHasFocus() {
    form->showGridMapPanel();
    QApplication::setActiveWindow(form->gridMapDock);
    form->gridMapPanel->differenceFactorEdit->setFocus();
    QVERIFY(form->gridMapPanel->differenceFactorEdit->hasFocus());
    const Mat3d axes = form->model().frame.axes;
    QTest::keyClick(form->gridMapPanel->differenceFactorEdit, Qt::Key_Left);
    QTest::keyClick(form->gridMapPanel->differenceFactorEdit, Qt::Key_5);
    QCOMPARE(form->model().frame.axes, axes);
    QCOMPARE(form->model().display.rotationAngle, 3.0f);
  }

  void spaceWithoutFourierButtonDoesNothing() {
    QVERIFY(!form->fourierButton->isEnabled());
    const QImage before = Picture().copy();
    QTest::keyClick(form.get(), Qt::Key_Space);
    QTest::mousePress(form->fourierButton, Qt::LeftButton);
    QCOMPARE(form->model().display.densityMode, DensityMode::None);
    QCOMPARE(Picture(), before);
    QVERIFY(!form->statusText().contains("FOURIER"));
  }

  void densityModesWithAGridMap() {
    const QImage plain = Picture().copy();
    // A grid map through the real panel.
    form->showGridMapPanel();
    auto* calculate = form->gridMapDock->findChild<QPushButton*>("calculateButton");
    QVERIFY(calculate);
    QTest::mouseClick(calculate, Qt::LeftButton);
    QTest::qWait(10);  // the panel closed: the section takes back its room
    QVERIFY(form->model().grid.calculated);
    QVERIFY(form->fourierButton->isEnabled());
    QCOMPARE(form->model().display.densityMode, DensityMode::Grid);
    QVERIFY(!form->statusText().contains("[ Maximum : 0.000 ]"));
    const QImage grid = Picture().copy();
    QVERIFY(DifferentPixels(grid, plain) > 1000);

    // F draws one summed section; the next repaint returns to the grid map.
    QTest::keyClick(form.get(), Qt::Key_Space);
    QCOMPARE(form->model().display.densityMode, DensityMode::Fourier);
    const QImage summed = Picture().copy();
    QVERIFY(DifferentPixels(summed, grid) > 100);
    QVERIFY(DifferentPixels(summed, plain) > 1000);
    QTest::keyClick(form.get(), Qt::Key_PageUp);
    QCOMPARE(form->model().display.densityMode, DensityMode::Grid);
    QTest::keyClick(form.get(), Qt::Key_PageDown);
    QCOMPARE(Picture(), grid);

    // Grid-Map off: no density layer, the mode stays 0.
    form->gridMapOverlayAction->trigger();
    QCOMPARE(form->model().display.densityMode, DensityMode::Grid);
    QCOMPARE(Picture(), plain);
    // Now F sums every repaint until the grid map is shown again.
    QTest::mousePress(form->fourierButton, Qt::LeftButton);
    QTest::keyClick(form.get(), Qt::Key_PageUp);
    QTest::keyClick(form.get(), Qt::Key_PageDown);
    QCOMPARE(form->model().display.densityMode, DensityMode::Fourier);
    QCOMPARE(Picture(), summed);
    form->gridMapOverlayAction->trigger();
    QCOMPARE(form->model().display.densityMode, DensityMode::Grid);
    QCOMPARE(Picture(), grid);
  }

  void cellToggleRepaints() {
    const QImage with = Picture().copy();
    QVERIFY(CountColour(with, qRgb(255, 0, 0)) > 50);  // the red a edge
    form->cellOverlayAction->trigger();
    QVERIFY(!form->cellOverlayAction->isChecked());
    QCOMPARE(CountColour(Picture(), qRgb(255, 0, 0)), 0);
    form->cellOverlayAction->trigger();
    QVERIFY(form->cellOverlayAction->isChecked());
    QCOMPARE(Picture(), with);
  }

  void noReflectionsImageMinimumFromAtoms() {
    form.reset();
    Start(StructureOnly);
    DoubleClick(QPoint(200, 200));
    QVERIFY(form->atomDock->isVisible());
    // Its Patterson map is made from the atoms.
    QVERIFY(form->atomPanel->imageMinimumButton->isEnabled());
    // Every repaint switches the Fourier button off while there are no reflections.
    form->fourierButton->setEnabled(true);
    QTest::mousePress(form->homeButton, Qt::LeftButton);
    QVERIFY(!form->fourierButton->isEnabled());
  }

  void mapOptionsShowsTheDialog() {
    QVERIFY(!form->optionsDialog->isVisible());
    form->viewOptionsAction->trigger();
    QVERIFY(form->optionsDialog->isVisible());
    QVERIFY(form->optionsDialog->windowFlags() & Qt::WindowStaysOnTopHint);
    // The window stays usable: keys still reach the section.
    form->activateWindow();
    QTest::keyClick(form.get(), Qt::Key_6);
    QCOMPARE(form->optionsDialog->angleEdit->text(), QString("6"));
  }
};

QTEST_MAIN(SectionInteractionTest)
#include "section_interaction_test.moc"

// Mouse, navigation buttons and keys on the section of a real structure,
// driven with real events on the real window.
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
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/options_dialog.h"
#include "ui/section_image.h"
#include "ui/window_link.h"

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

  std::unique_ptr<TForm1> form;
  QStringList boxes;

  void Start(const QString& file) {
    form = std::make_unique<TForm1>(QStringList{file});
    form->Form2 = new TForm2(MakeWindowLink(*form), form.get());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseClick(form->LoadOk, Qt::LeftButton);
    QVERIFY(form->Image1->isVisible());
    form->Panel6->hide();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->setFocus();
    form->MouseMode = 0;
  }

  QImage& Picture() { return form->Image1->Picture(); }

  // A double-click as the window system delivers it: press, release, the
  // double-click in place of the second press, release.
  void DoubleClick(QPoint at) {
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, at);
    QTest::mouseDClick(form->Image1, Qt::LeftButton, {}, at);
    QTest::mouseRelease(form->Image1, Qt::LeftButton, {}, at);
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
    const QString readout = form->XYZD->text();
    // A mark that any repaint would paint over.
    Picture().setPixel(5, 5, qRgb(1, 2, 3));
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(100, 120));
    QCOMPARE(form->CursorX, 100);
    QCOMPARE(form->CursorY, 120);
    QCOMPARE(Picture().pixel(5, 5) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
    Picture().setPixel(5, 5, before.pixel(5, 5));
    // Only the cross has moved.
    QCOMPARE(WithoutCross(Picture(), 100, 120), WithoutCross(before, 250, 250));
    QVERIFY(form->XYZD->text() != readout);
    QCOMPARE(form->Model().frame.anchorX, 100.0f);
    QCOMPARE(form->MouseMode, 0);
  }

  void dragShiftsThePicture() {
    // Pressed near the cell centre, the picked point stays in the cell shown,
    // so the outline and the atoms move with the picture.
    const QImage before = WithoutCross(Picture(), 250, 250);
    QTest::mousePress(form->Image1, Qt::LeftButton, {}, QPoint(230, 240));
    const QString picked = Coordinates(form->XYZD->text());
    QTest::mouseRelease(form->Image1, Qt::LeftButton, {}, QPoint(280, 260));
    QCOMPARE(form->CursorX, 280);
    QCOMPARE(form->CursorY, 260);
    QCOMPARE(Coordinates(form->XYZD->text()), picked);
    const QImage after = WithoutCross(Picture(), 280, 260);
    QVERIFY(DifferentPixels(after.copy(50, 20, 450, 480), before.copy(0, 0, 450, 480)) < 20);
  }

  void middleReleaseShiftsLikeADrag() {
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(240, 245));
    const QImage before = WithoutCross(Picture(), 240, 245);
    QTest::mousePress(form->Image1, Qt::MiddleButton, {}, QPoint(270, 285));
    QCOMPARE(form->CursorX, 240);  // the press itself changes nothing
    QTest::mouseRelease(form->Image1, Qt::MiddleButton, {}, QPoint(270, 285));
    QCOMPARE(form->CursorX, 270);
    QCOMPARE(form->CursorY, 285);
    // Up to the phase of a few dots of the outline's dotted edges.
    QVERIFY(DifferentPixels(WithoutCross(Picture(), 270, 285).copy(30, 40, 470, 460),
                            before.copy(0, 0, 470, 460)) < 20);
  }

  void rightClickLeavesEverything() {
    const QImage before = Picture().copy();
    const QString readout = form->XYZD->text();
    const float anchorX = form->Model().frame.anchorX;
    QTest::mousePress(form->Image1, Qt::RightButton, {}, QPoint(300, 310));
    QTest::mouseRelease(form->Image1, Qt::RightButton, {}, QPoint(300, 310));
    form->PopupMenu1->hide();
    QCOMPARE(form->CursorX, 250);
    QCOMPARE(form->Model().frame.anchorX, anchorX);
    QCOMPARE(form->XYZD->text(), readout);
    QCOMPARE(Picture(), before);
  }

  void doubleClickOpensTheAtomPanel() {
    QVERIFY(!form->Panel3->isVisible());
    DoubleClick(QPoint(200, 200));
    QVERIFY(form->Panel3->isVisible());
    QCOMPARE(form->MouseMode, 0);
    QVERIFY(form->CalcIMF->isEnabled());  // the example has reflections
    QCOMPARE(form->Panel3->focusWidget(), static_cast<QWidget*>(form->AtomNameEdit));
    // The press filled the panel with the cursor point: no atom there.
    QVERIFY(form->AtomNameEdit->text().isEmpty());
    QCOMPARE(form->AtomXEdit->text(), form->XYZD->text().mid(8, 7));
    QVERIFY(!form->DeleteAtomBtn->isEnabled());
    QCOMPARE(form->Panel3Tag, -1);
    // Esc released in an edit hides the panel; the edits keep their texts.
    form->AtomNameEdit->setText("Fe1");
    QTest::keyRelease(form->AtomNameEdit, Qt::Key_Escape);
    QVERIFY(!form->Panel3->isVisible());
    QCOMPARE(form->AtomNameEdit->text(), QString("Fe1"));
  }

  void pressOnAnAtomFillsThePanel() {
    // An atom at the cursor point, which Home put at the cell centre.
    AtomSite site;
    site.label = "Q1";
    site.x = 0.5f;
    site.y = 0.5f;
    site.z = 0.125f;
    // First in the list, so that the pick finds it before any atom nearby.
    form->Atoms().sites.insert(form->Atoms().sites.begin(), site);
    form->Model().frame.cursorPoint = {0.5f, 0.5f, 0.125f};
    form->RotClick(form->ZrRot);  // a repaint that keeps the cursor point
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(250, 250));
    QCOMPARE(form->AtomNameEdit->text(), QString("Q1"));
    QCOMPARE(form->AtomZEdit->text(), QString("0.12500"));
    QCOMPARE(form->Panel3Tag, 0);
    QCOMPARE(form->AtomNameEditTag, 0);
    QVERIFY(form->DeleteAtomBtn->isEnabled());
  }

  void digitsSetTheRotationAngle() {
    QTest::keyClick(form.get(), Qt::Key_7);
    QCOMPARE(form->Model().display.rotationAngle, 7.0f);
    QCOMPARE(form->Form2->RotAngEdit->text(), QString("7"));
    QTest::keyClick(form.get(), Qt::Key_0);
    QTest::keyClick(form.get(), Qt::Key_4, Qt::KeypadModifier);
    QCOMPARE(form->Model().display.rotationAngle, 7.0f);
    QCOMPARE(form->Form2->RotAngEdit->text(), QString("7"));
  }

  void keysRotateAndMove() {
    const MapModel& model = form->Model();
    const QString readout = form->XYZD->text();
    QTest::keyClick(form.get(), Qt::Key_Home);  // the Home key turns about the view axis
    QVERIFY(model.frame.axes[0][1] > 0.05);
    QCOMPARE(model.frame.axes[2], (Vec3d{0, 0, 1}));
    QCOMPARE(form->XYZD->text(), readout);  // a rotation keeps the read-out
    QTest::keyClick(form.get(), Qt::Key_End);
    QVERIFY(std::abs(model.frame.axes[0][1]) < 1e-9);
    QTest::keyClick(form.get(), Qt::Key_Up);
    QVERIFY(model.frame.axes[1][2] > 0.05);
    QTest::keyClick(form.get(), Qt::Key_Down);
    QTest::keyClick(form.get(), Qt::Key_Left);
    QVERIFY(model.frame.axes[0][2] > 0.05);
    // Only the Home button resets the view.
    QTest::mousePress(form->Home, Qt::LeftButton);
    QCOMPARE(model.frame.axes, (Mat3d{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
    QCOMPARE(form->CursorX, 250);
  }

  void upThenDownRestoresThePlane() {
    const float offset = form->Model().frame.sectionOffset;
    const QImage before = Picture().copy();
    QTest::keyClick(form.get(), Qt::Key_PageUp);
    QVERIFY2(form->XYZD->text().contains("[ Distance : 0.200 ]"), qPrintable(form->XYZD->text()));
    QVERIFY(form->Model().frame.sectionOffset > offset);
    QTest::mousePress(form->DnButton, Qt::LeftButton);
    QVERIFY2(form->XYZD->text().contains("[ Distance : 0.200 ]"), qPrintable(form->XYZD->text()));
    QVERIFY(std::abs(form->Model().frame.sectionOffset - offset) < 1e-3f);
    QCOMPARE(Picture(), before);
  }

  void buttonsActOnThePressOfAnyButton() {
    const Mat3d axes = form->Model().frame.axes;
    QTest::mousePress(form->XrRot, Qt::RightButton);
    QVERIFY(form->Model().frame.axes != axes);
    QTest::mouseRelease(form->XrRot, Qt::RightButton);
    QTest::mousePress(form->XlRot, Qt::LeftButton);
    QTest::mouseRelease(form->XlRot, Qt::LeftButton);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col)
        QVERIFY(std::abs(form->Model().frame.axes[row][col] - axes[row][col]) < 1e-9);
  }

  void keysIgnoredWhileTheGridScaleEditHasFocus() {
    form->ShowMapGridPanel();
    QApplication::setActiveWindow(form->Panel6);
    form->FoScaleEdit->setFocus();
    QVERIFY(form->FoScaleEdit->hasFocus());
    const Mat3d axes = form->Model().frame.axes;
    QTest::keyClick(form->FoScaleEdit, Qt::Key_Left);
    QTest::keyClick(form->FoScaleEdit, Qt::Key_5);
    QCOMPARE(form->Model().frame.axes, axes);
    QCOMPARE(form->Model().display.rotationAngle, 3.0f);
  }

  void spaceWithoutFourierButtonDoesNothing() {
    QVERIFY(!form->FurButton->isEnabled());
    const QImage before = Picture().copy();
    QTest::keyClick(form.get(), Qt::Key_Space);
    QTest::mousePress(form->FurButton, Qt::LeftButton);
    QCOMPARE(form->Model().display.densityMode, DensityMode::None);
    QCOMPARE(Picture(), before);
    QVERIFY(!form->StatusText().contains("FOURIER"));
  }

  void densityModesWithAGridMap() {
    const QImage plain = Picture().copy();
    // A grid map through the real panel.
    form->ShowMapGridPanel();
    auto* calculate = form->Panel6->findChild<QPushButton*>("CalcOk");
    QVERIFY(calculate);
    QTest::mouseClick(calculate, Qt::LeftButton);
    QVERIFY(form->Model().grid.calculated);
    QVERIFY(form->FurButton->isEnabled());
    QCOMPARE(form->Model().display.densityMode, DensityMode::Grid);
    QVERIFY(!form->StatusText().contains("[ Maximum : 0.000 ]"));
    const QImage grid = Picture().copy();
    QVERIFY(DifferentPixels(grid, plain) > 1000);

    // F draws one summed section; the next repaint returns to the grid map.
    QTest::keyClick(form.get(), Qt::Key_Space);
    QCOMPARE(form->Model().display.densityMode, DensityMode::Fourier);
    const QImage summed = Picture().copy();
    QVERIFY(DifferentPixels(summed, grid) > 100);
    QVERIFY(DifferentPixels(summed, plain) > 1000);
    QTest::keyClick(form.get(), Qt::Key_PageUp);
    QCOMPARE(form->Model().display.densityMode, DensityMode::Grid);
    QTest::keyClick(form.get(), Qt::Key_PageDown);
    QCOMPARE(Picture(), grid);

    // Grid-Map off: no density layer, the mode stays 0.
    form->GridOnOff->trigger();
    QCOMPARE(form->Model().display.densityMode, DensityMode::Grid);
    QCOMPARE(Picture(), plain);
    // Now F sums every repaint until the grid map is shown again.
    QTest::mousePress(form->FurButton, Qt::LeftButton);
    QTest::keyClick(form.get(), Qt::Key_PageUp);
    QTest::keyClick(form.get(), Qt::Key_PageDown);
    QCOMPARE(form->Model().display.densityMode, DensityMode::Fourier);
    QCOMPARE(Picture(), summed);
    form->GridOnOff->trigger();
    QCOMPARE(form->Model().display.densityMode, DensityMode::Grid);
    QCOMPARE(Picture(), grid);
  }

  void cellToggleRepaints() {
    const QImage with = Picture().copy();
    QVERIFY(CountColour(with, qRgb(255, 0, 0)) > 50);  // the red a edge
    form->CellOnOff->trigger();
    QVERIFY(!form->CellOnOff->isChecked());
    QCOMPARE(CountColour(Picture(), qRgb(255, 0, 0)), 0);
    form->CellOnOff->trigger();
    QVERIFY(form->CellOnOff->isChecked());
    QCOMPARE(Picture(), with);
  }

  void noReflectionsNoImageMinimumFunction() {
    form.reset();
    Start(StructureOnly);
    DoubleClick(QPoint(200, 200));
    QVERIFY(form->Panel3->isVisible());
    QVERIFY(!form->CalcIMF->isEnabled());
    // Every repaint switches the Fourier button off while there are no reflections.
    form->FurButton->setEnabled(true);
    QTest::mousePress(form->Home, Qt::LeftButton);
    QVERIFY(!form->FurButton->isEnabled());
  }

  void mapOptionsShowsTheDialog() {
    QVERIFY(!form->Form2->isVisible());
    form->MapOptions->trigger();
    QVERIFY(form->Form2->isVisible());
    QVERIFY(form->Form2->windowFlags() & Qt::WindowStaysOnTopHint);
    // The window stays usable: keys still reach the section.
    form->activateWindow();
    QTest::keyClick(form.get(), Qt::Key_6);
    QCOMPARE(form->Form2->RotAngEdit->text(), QString("6"));
  }
};

QTEST_MAIN(SectionInteractionTest)
#include "section_interaction_test.moc"

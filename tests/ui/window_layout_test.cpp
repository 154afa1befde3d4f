// The window's layout: the section fills whatever the window leaves it, at
// any size, with the read-out and the status line in view; the panels dock
// beside it and the navigation buttons form a tool bar.
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "panel_test_support.h"
#include "ui/section_view.h"
#include "view/section_frame.h"

using namespace zelka;

namespace {

// The rectangle of a widget in the coordinates of its window.
QRect InWindow(const QWidget* widget) {
  return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  // At each window size the section takes all the room between the read-out
  // line and the status line, its picture and the model's image follow, and
  // the point of the plane at the picture's centre stays there.
  void sectionFillsTheWindowAtEverySize() {
    PanelWindow w;
    w.LoadPair("ntd106c_P-1/P-1.cif", "ntd106c_P-1/P-1.fcf");
    QMainWindow* window = w.form.get();
    auto* view = window->findChild<SectionView*>("sectionView");
    auto* readout = window->findChild<QLabel*>("readout");
    auto* status = window->findChild<QStatusBar*>("statusBar");
    QVERIFY(view && readout && status);
    MapModel& model = w.model();
    Vec3f centre{};
    bool first = true;
    for (const QSize size : {QSize(1400, 1000), QSize(800, 600), QSize(1100, 700)}) {
      window->resize(size);
      QTest::qWait(20);  // the layout and the repaint it posts
      QCOMPARE(window->size(), size);
      const QRect central = InWindow(window->centralWidget());
      const QRect section = InWindow(view);
      // Nothing but the read-out line and its rule above the section.
      QCOMPARE(section.right(), central.right());
      QCOMPARE(section.left(), central.left());
      QCOMPARE(section.bottom(), central.bottom());
      QVERIFY2(section.top() - central.top() <= readout->height() + 4,
               qPrintable(QString("section starts %1 px down").arg(section.top() - central.top())));
      // Only the navigation bar takes a strip beside the section.
      QVERIFY(section.width() >= size.width() - 60);
      QCOMPARE(view->Picture().size(), view->size());
      QCOMPARE(model.display.imageWidth, view->width());
      QCOMPARE(model.display.imageHeight, view->height());
      // Read-out and status line are inside the window and shown.
      QVERIFY(readout->isVisible() && status->isVisible());
      QVERIFY(window->rect().contains(InWindow(readout)));
      QVERIFY(window->rect().contains(InWindow(status)));
      const Vec3f now = FractionAtPixel(model, view->width() / 2, view->height() / 2);
      if (!first) {
        // A pixel at most: half of an odd size is rounded.
        const float tolerance = 1.5f * model.frame.angstromPerPixel / 4;
        for (int i = 0; i < 3; ++i) QVERIFY(std::fabs(now[i] - centre[i]) < tolerance);
      }
      centre = now;
      first = false;
    }
  }

  // The panels open docked beside the section (which shrinks for them), and
  // the navigation buttons sit in a tool bar with their keys in the tips.
  void panelsDockBesideTheSectionAndButtonsFormAToolBar() {
    PanelWindow w;
    w.LoadPair("ntd106c_P-1/P-1.cif", "ntd106c_P-1/P-1.fcf");
    QMainWindow* window = w.form.get();
    window->resize(1200, 800);
    QTest::qWait(20);
    auto* view = window->findChild<SectionView*>("sectionView");
    const int alone = view->width();
    w.gridMap->showPanel();
    QTest::qWait(20);
    auto* dock = window->findChild<QDockWidget*>("gridMapDock");
    QVERIFY(dock && dock->isVisible());
    QVERIFY(!dock->isFloating());
    QCOMPARE(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    QVERIFY(view->width() < alone);
    QCOMPARE(view->Picture().size(), view->size());
    QVERIFY(!InWindow(dock).intersects(InWindow(view)));

    auto* bar = window->findChild<QToolBar*>("navigationBar");
    QVERIFY(bar && bar->isVisible() && bar->isEnabled());
    const std::pair<const char*, const char*> keys[] = {
        {"homeButton", "Home"},           {"turnLeftButton", "Left arrow"},
        {"tiltUpButton", "Up arrow"},     {"planeNearerButton", "Page Up"},
        {"fourierButton", "Space"}};
    for (const auto& [name, key] : keys) {
      auto* button = bar->findChild<QToolButton*>(name);
      QVERIFY2(button, name);
      QVERIFY2(button->toolTip().contains(key), name);
    }
  }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"

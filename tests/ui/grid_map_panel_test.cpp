// The grid-map panel on real structures: its enabling rules, the clicks that
// change the choice, the refused spacing, Cancel, the calculation with what it
// switches on, the memory refusal, and the image minimum function of the atom
// panel that needs a Patterson map.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "calc/grid_map.h"
#include "calc/map_request.h"
#include "calc/minimum_function.h"
#include "panel_test_support.h"
#include "ui/text_conversion.h"

using namespace zelka;

namespace {

const std::string Structure = "cod2013551_P-3m1/structure.cif";
const std::string ReflectionFile = "cod2013551_P-3m1/calculated.fcf";

}  // namespace

class GridMapPanelTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;
  GridMapPanel* panel = nullptr;

 private slots:
  void init() {
    w = std::make_unique<PanelWindow>();
    panel = w->gridMap;
    QVERIFY(panel);
    w->LoadPair(Structure, ReflectionFile);
  }
  void cleanup() { w.reset(); }

  void choicesFollowTheLoadedData() {
    MapModel& model = w->model();
    w->gridMap->showPanel();
    QVERIFY(w->dock("gridMapDock")->isVisible());
    QVERIFY(panel->observedChoice->isEnabled() && panel->observedChoice->isChecked());
    QVERIFY(panel->calculatedChoice->isEnabled() && panel->differenceChoice->isEnabled());
    QVERIFY(!panel->pattersonBox->isChecked());
    QCOMPARE(w->dock("gridMapDock")->focusWidget(), panel->calculateButton);

    // Without phases (and without atoms to phase from) "Patterson" is ticked
    // and cannot be cleared.
    model.reflections.phases.clear();
    w->atoms() = AtomList{};
    w->gridMap->showPanel();
    QVERIFY(!panel->fromModelChoice->isEnabled());
    QVERIFY(panel->pattersonBox->isChecked());
    QTest::mouseClick(panel->pattersonBox, Qt::LeftButton);
    QVERIFY(panel->pattersonBox->isChecked());

    // Only calculated amplitudes: Fcalc is chosen, Fobs and the difference are off.
    model.reflections.fobs.clear();
    w->gridMap->showPanel();
    QVERIFY(!panel->observedChoice->isEnabled());
    QVERIFY(panel->calculatedChoice->isChecked());
    QVERIFY(!panel->differenceChoice->isEnabled());
  }

  void clicksTickPattersonAndSelectTheDifference() {
    w->gridMap->showPanel();
    QTest::mouseClick(panel->pattersonBox, Qt::LeftButton);
    QTest::mouseClick(panel->pattersonBox, Qt::LeftButton);
    QVERIFY(!panel->pattersonBox->isChecked());  // with phases it can be cleared
    QTest::mouseClick(panel->minimumFunctionBox, Qt::LeftButton);
    QVERIFY(panel->minimumFunctionBox->isChecked() && panel->pattersonBox->isChecked());
    QTest::mouseClick(panel->pattersonBox, Qt::LeftButton);
    QTest::mouseClick(panel->minimumFunctionBox, Qt::LeftButton);
    QVERIFY(!panel->minimumFunctionBox->isChecked() && panel->pattersonBox->isChecked());

    for (QWidget* target : std::initializer_list<QWidget*>{
             panel->differenceLabel, panel->spacingLabel, panel->differenceFactorEdit}) {
      panel->observedChoice->setChecked(true);
      QTest::mouseClick(target, Qt::LeftButton);
      QVERIFY2(panel->differenceChoice->isChecked(), qPrintable(target->objectName()));
    }
  }

  void keysInTheEdits() {
    w->gridMap->showPanel();
    TypeInto(panel->differenceFactorEdit, "2.5");
    QTest::keyClick(panel->differenceFactorEdit, Qt::Key_Escape);
    QCOMPARE(panel->differenceFactorEdit->text(), QString("1.0"));
    QCOMPARE(w->dock("gridMapDock")->focusWidget(), panel->cancelButton);
    TypeInto(panel->spacingEdit, "0.3");
    QTest::keyClick(panel->spacingEdit, Qt::Key_Return);
    QCOMPARE(w->dock("gridMapDock")->focusWidget(), panel->calculateButton);
    QCOMPARE(w->model().grid.calculated, false);  // Enter only moves the focus
  }

  void cancelUndoesTheFactorAndCalculatesNothing() {
    w->gridMap->showPanel();
    TypeInto(panel->differenceFactorEdit, "2.0");
    QTest::mouseClick(panel->cancelButton, Qt::LeftButton);
    QCOMPARE(panel->differenceFactorEdit->text(), QString("1.0"));
    QVERIFY(!w->dock("gridMapDock")->isVisible());
    QCOMPARE(w->model().grid.calculated, false);
  }

  void calculateShowsTheMap() {
    MapModel& model = w->model();
    // The scale in force is what the options dialog applied.
    w->trigger("viewOptionsAction");
    TypeInto(w->optionsDialog()->scaleEdit, "2");
    QTest::keyClick(w->optionsDialog()->scaleEdit, Qt::Key_Return);
    QCOMPARE(w->session().settings.options.view.scale, 2.0);
    w->gridMap->showPanel();
    QVERIFY(!w->action("gridMapOverlayAction")->isEnabled());
    QVERIFY(!w->Part<QToolButton>(QStringLiteral("fourierButton"))->isEnabled());
    TypeInto(panel->differenceFactorEdit, "0.5");
    panel->differenceChoice->setChecked(true);
    // Refused spacings say why, keep the text and calculate nothing: too
    // coarse (not below a quarter of the shortest edge), too fine (0.001 A:
    // beyond the 0.01 A limit, with no memory figure).
    const float stepBefore = model.grid.step;
    for (const char* refused : {"2.5", "0.001"}) {
      w->boxes.clear();
      TypeInto(panel->spacingEdit, refused);
      QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
      QCOMPARE(w->boxes.size(), 1);
      QVERIFY2(w->boxes[0].text.contains("quarter of the shortest cell edge"),
               qPrintable(w->boxes[0].text));
      QCOMPARE(panel->spacingEdit->text(), QString(refused));
      QCOMPARE(model.grid.calculated, false);
      QCOMPARE(model.grid.step, stepBefore);
    }
    QVERIFY(w->boxes[0].text.contains("0.001 A is finer than allowed") &&
            !w->boxes[0].text.contains(" bytes"));
    w->boxes.clear();
    TypeInto(panel->spacingEdit, "0.15");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QVERIFY(w->boxes.isEmpty());
    QCOMPARE(model.grid.step, 0.15f);
    QCOMPARE(model.grid.fobsScale, 0.5f);
    QCOMPARE(model.grid.calculated, true);
    QVERIFY(!model.grid.IsPatterson());
    QCOMPARE(model.display.densityMode, DensityMode::Grid);
    QCOMPARE(model.display.densityScale, 2.0f * model.grid.scale);
    for (QAction* toggle : {w->action("gridMapOverlayAction"), w->action("negativeOverlayAction")}) {
      QVERIFY(toggle->isEnabled() && toggle->isChecked());
    }
    QVERIFY(w->Part<QToolButton>(QStringLiteral("fourierButton"))->isEnabled());
    QVERIFY(w->navigationBar()->isEnabled() && w->optionsDialog()->isEnabled() &&
            w->dock("gridMapDock")->isEnabled());
    QVERIFY(panel->calculateButton->isEnabled() && panel->cancelButton->isEnabled());
    QVERIFY(!w->dock("gridMapDock")->isVisible());
    QVERIFY(model.grid.maxValue > model.grid.minValue);
    QVERIFY(w->statusText().contains(
        "[ Maximum : " + FixedText(model.grid.statistics.max, 7, 3) + " ]"));
    QVERIFY(w->statusText().contains(
        "[ Minimum : " + FixedText(model.grid.statistics.min, 7, 3) + " ]"));
    // The status line names the map on screen and its r.m.s.
    QVERIFY2(w->statusText().contains("[ Map : 0.500 Fobs - Fcalc, grid 0.15 A ]"),
             qPrintable(w->statusText()));
    QVERIFY(w->statusText().contains(
        "[ rms : " + FixedText(model.grid.statistics.rms, 7, 3) + " ]"));
    QVERIFY(model.grid.statistics.rms > 0);
    // and how many unique reflections the rows read hold.
    QVERIFY(w->statusText().contains(
        QString("[ Reflections : %1 unique of %2 ]")
            .arg(CountUniqueReflections(model.crystal, model.reflections))
            .arg(model.reflections.count())));

    // An accepted spacing is taken; Patterson with the symmetry minimum function.
    const int coarse = model.grid.nx;
    w->gridMap->showPanel();
    TypeInto(panel->spacingEdit, "0.3");
    QTest::mouseClick(panel->minimumFunctionBox, Qt::LeftButton);
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QCOMPARE(model.grid.step, 0.3f);
    QVERIFY(model.grid.nx < coarse);
    QVERIFY(!model.grid.IsPatterson());  // the minimum function replaced the Patterson map
  }

  void refusedForMemoryKeepsThePreviousMap() {
    w.reset();  // the old window's seams go first
    w = std::make_unique<PanelWindow>();
    panel = w->gridMap;
    w->LoadPair("porous/IRMOF-1.cif", "porous/IRMOF-1.calculated.fcf");
    MapModel& model = w->model();
    w->gridMap->showPanel();
    TypeInto(panel->spacingEdit, "1.0");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QCOMPARE(model.grid.calculated, true);
    const int nx = model.grid.nx;
    const float max = model.grid.maxValue;
    const QString status = w->statusText();
    w->gridMap->showPanel();
    TypeInto(panel->spacingEdit, "0.011");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QCOMPARE(w->boxes.size(), 1);
    QVERIFY(w->boxes[0].text.startsWith("Zelka: "));
    QVERIFY(w->boxes[0].text.contains("points"));
    QCOMPARE(model.grid.nx, nx);
    QCOMPARE(model.grid.maxValue, max);
    QCOMPARE(w->statusText(), status);
    QVERIFY(w->navigationBar()->isEnabled() && w->optionsDialog()->isEnabled() &&
            w->dock("gridMapDock")->isEnabled());
    QVERIFY(panel->calculateButton->isEnabled());
  }

  void factorThatIsNoNumberStopsBeforeCalculating() {
    w->gridMap->showPanel();
    TypeInto(panel->differenceFactorEdit, "k");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QCOMPARE(w->Texts(), QStringList{"'k' is not a valid floating point value"});
    QCOMPARE(w->boxes[0].kind, MessageKind::Error);
    QCOMPARE(w->model().grid.calculated, false);
    QVERIFY(w->navigationBar()->isEnabled() && w->dock("gridMapDock")->isVisible());
  }

  // Each image minimum function is made from a Patterson map calculated for it.
  void imageMinimumFunctionUsesAFreshPatterson() {
    MapModel& model = w->model();
    w->gridMap->showPanel();
    TypeInto(panel->spacingEdit, "0.3");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);  // an Fobs map, not a Patterson map
    QVERIFY(!model.grid.IsPatterson());
    AtomPanel* atoms = w->atomPanel;
    for (const auto& position :
         {std::array<float, 3>{0.3333f, 0.6667f, 0.25f}, std::array<float, 3>{0, 0, 0}}) {
      atoms->xEdit->setText(QString::number(position[0]));
      atoms->yEdit->setText(QString::number(position[1]));
      atoms->zEdit->setText(QString::number(position[2]));
      MapModel expected = model;
      QVERIFY(RequestMap(expected, {MapCoefficient::Fobs, MapKind::Patterson}).ok());
      QVERIFY(CalcMinimumFunction(expected.grid, expected.crystal.symOps, MinimumFunction::Image,
                                   {position[0], position[1], position[2]}).ok());
      w->markStatus("before");
      QTest::mouseClick(atoms->imageMinimumButton, Qt::LeftButton);
      // The Patterson map it needs leaves the grid-map panel's boxes as the user set them.
      QVERIFY(!panel->pattersonBox->isChecked() && !panel->minimumFunctionBox->isChecked());
      QVERIFY(!model.grid.IsPatterson());
      QVERIFY(model.grid.values == expected.grid.values);
      QVERIFY(w->statusText().startsWith(" [ Data : "));  // repainted
    }
  }
};

QTEST_MAIN(GridMapPanelTest)
#include "grid_map_panel_test.moc"

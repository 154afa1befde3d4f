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
    QCOMPARE(w->form->FoScaleEdit, panel->FoScaleEdit);
    w->LoadPair(Structure, ReflectionFile);
  }
  void cleanup() { w.reset(); }

  void choicesFollowTheLoadedData() {
    MapModel& model = w->form->Model();
    w->form->ShowMapGridPanel();
    QVERIFY(w->form->Panel6->isVisible());
    QVERIFY(panel->Fobs->isEnabled() && panel->Fobs->isChecked());
    QVERIFY(panel->Fcalc->isEnabled() && panel->Difference->isEnabled());
    QVERIFY(!panel->Patterson->isChecked());
    QCOMPARE(w->form->Panel6->focusWidget(), panel->CalcOk);

    // Without phases "Patterson" is ticked and cannot be cleared.
    model.reflections.phases.clear();
    w->form->ShowMapGridPanel();
    QVERIFY(panel->Patterson->isChecked());
    QTest::mouseClick(panel->Patterson, Qt::LeftButton);
    QVERIFY(panel->Patterson->isChecked());

    // Only calculated amplitudes: Fcalc is chosen, Fobs and the difference are off.
    model.reflections.fobs.clear();
    w->form->ShowMapGridPanel();
    QVERIFY(!panel->Fobs->isEnabled());
    QVERIFY(panel->Fcalc->isChecked());
    QVERIFY(!panel->Difference->isEnabled());
  }

  void clicksTickPattersonAndSelectTheDifference() {
    w->form->ShowMapGridPanel();
    QTest::mouseClick(panel->Patterson, Qt::LeftButton);
    QTest::mouseClick(panel->Patterson, Qt::LeftButton);
    QVERIFY(!panel->Patterson->isChecked());  // with phases it can be cleared
    QTest::mouseClick(panel->SMF, Qt::LeftButton);
    QVERIFY(panel->SMF->isChecked() && panel->Patterson->isChecked());
    QTest::mouseClick(panel->Patterson, Qt::LeftButton);
    QTest::mouseClick(panel->SMF, Qt::LeftButton);
    QVERIFY(!panel->SMF->isChecked() && panel->Patterson->isChecked());

    for (QWidget* target :
         std::initializer_list<QWidget*>{panel->Label10, panel->Label12, panel->FoScaleEdit}) {
      panel->Fobs->setChecked(true);
      QTest::mouseClick(target, Qt::LeftButton);
      QVERIFY2(panel->Difference->isChecked(), qPrintable(target->objectName()));
    }
  }

  void keysInTheEdits() {
    w->form->ShowMapGridPanel();
    TypeInto(panel->FoScaleEdit, "2.5");
    QTest::keyClick(panel->FoScaleEdit, Qt::Key_Escape);
    QCOMPARE(panel->FoScaleEdit->text(), QString("1.0"));
    QCOMPARE(w->form->Panel6->focusWidget(), panel->CalcCancel);
    TypeInto(panel->MapGridEdit, "0.3");
    QTest::keyClick(panel->MapGridEdit, Qt::Key_Return);
    QCOMPARE(w->form->Panel6->focusWidget(), panel->CalcOk);
    QCOMPARE(w->form->Model().grid.calculated, 0);  // Enter only moves the focus
  }

  void cancelUndoesTheFactorAndCalculatesNothing() {
    w->form->ShowMapGridPanel();
    TypeInto(panel->FoScaleEdit, "2.0");
    QTest::mouseClick(panel->CalcCancel, Qt::LeftButton);
    QCOMPARE(panel->FoScaleEdit->text(), QString("1.0"));
    QVERIFY(!w->form->Panel6->isVisible());
    QCOMPARE(w->form->Model().grid.calculated, 0);
  }

  void calculateShowsTheMap() {
    MapModel& model = w->form->Model();
    w->form->Form2->ScaleEdit->setText("2.00");
    w->form->ShowMapGridPanel();
    QVERIFY(!w->form->GridOnOff->isEnabled());
    QVERIFY(!w->form->FurButton->isEnabled());
    TypeInto(panel->FoScaleEdit, "0.5");
    panel->Difference->setChecked(true);
    // A spacing not below a quarter of the shortest edge is refused silently.
    TypeInto(panel->MapGridEdit, "2.5");
    QTest::mouseClick(panel->CalcOk, Qt::LeftButton);
    QVERIFY(w->boxes.isEmpty());
    QCOMPARE(panel->MapGridEdit->text(), QString("0.15"));
    QCOMPARE(model.grid.step, 0.15f);
    QCOMPARE(model.grid.fobsScale, 0.5f);
    QVERIFY(model.grid.calculated);
    QCOMPARE(model.grid.kind, MapKind::Fourier);
    QCOMPARE(model.display.densityMode, DensityMode::Grid);
    QCOMPARE(model.display.densityScale, 2.0f * model.grid.scale);
    for (QAction* toggle : {w->form->GridOnOff, w->form->NegativOnOff}) {
      QVERIFY(toggle->isEnabled() && toggle->isChecked());
    }
    QVERIFY(w->form->FurButton->isEnabled());
    QVERIFY(w->form->Panel1->isEnabled() && w->form->Form2->isEnabled() &&
            w->form->Panel6->isEnabled());
    QVERIFY(panel->CalcOk->isEnabled() && panel->CalcCancel->isEnabled());
    QVERIFY(!w->form->Panel6->isVisible());
    QVERIFY(model.grid.maxValue > model.grid.minValue);
    QVERIFY(w->form->StatusText().contains("[ Maximum : " + FixedText(model.grid.maxValue, 7, 3) +
                                           " ]"));
    QVERIFY(w->form->StatusText().contains("[ Minimum : " + FixedText(model.grid.minValue, 7, 3) +
                                           " ]"));

    // An accepted spacing is taken; Patterson with the symmetry minimum function.
    const int coarse = model.grid.nx;
    w->form->ShowMapGridPanel();
    TypeInto(panel->MapGridEdit, "0.3");
    QTest::mouseClick(panel->SMF, Qt::LeftButton);
    QTest::mouseClick(panel->CalcOk, Qt::LeftButton);
    QCOMPARE(model.grid.step, 0.3f);
    QVERIFY(model.grid.nx < coarse);
    QCOMPARE(model.grid.kind,
             MapKind::MinimumFunction);  // the minimum function replaced the Patterson map
  }

  void refusedForMemoryKeepsThePreviousMap() {
    w.reset();  // the old window's seams go first
    w = std::make_unique<PanelWindow>();
    panel = w->gridMap;
    w->LoadPair("porous/IRMOF-1.cif", "porous/IRMOF-1.calculated.fcf");
    MapModel& model = w->form->Model();
    w->form->ShowMapGridPanel();
    TypeInto(panel->MapGridEdit, "1.0");
    QTest::mouseClick(panel->CalcOk, Qt::LeftButton);
    QVERIFY(model.grid.calculated);
    const int nx = model.grid.nx;
    const float max = model.grid.maxValue;
    const QString status = w->form->StatusText();
    w->form->ShowMapGridPanel();
    TypeInto(panel->MapGridEdit, "0.011");
    QTest::mouseClick(panel->CalcOk, Qt::LeftButton);
    QCOMPARE(w->boxes.size(), 1);
    QVERIFY(w->boxes[0].text.startsWith("Zelka: "));
    QVERIFY(w->boxes[0].text.contains("points"));
    QCOMPARE(model.grid.nx, nx);
    QCOMPARE(model.grid.maxValue, max);
    QCOMPARE(w->form->StatusText(), status);
    QVERIFY(w->form->Panel1->isEnabled() && w->form->Form2->isEnabled() &&
            w->form->Panel6->isEnabled());
    QVERIFY(panel->CalcOk->isEnabled());
  }

  void factorThatIsNoNumberStopsBeforeCalculating() {
    w->form->ShowMapGridPanel();
    TypeInto(panel->FoScaleEdit, "k");
    QTest::mouseClick(panel->CalcOk, Qt::LeftButton);
    QCOMPARE(w->Texts(), QStringList{"'k' is not a valid floating point value"});
    QCOMPARE(w->boxes[0].kind, MessageKind::Error);
    QCOMPARE(w->form->Model().grid.calculated, 0);
    QVERIFY(w->form->Panel1->isEnabled() && w->form->Panel6->isVisible());
  }

  // Each image minimum function is made from a Patterson map calculated for it.
  void imageMinimumFunctionUsesAFreshPatterson() {
    MapModel& model = w->form->Model();
    w->form->ShowMapGridPanel();
    TypeInto(panel->MapGridEdit, "0.3");
    QTest::mouseClick(panel->CalcOk, Qt::LeftButton);  // an Fobs map, not a Patterson map
    QCOMPARE(model.grid.kind, MapKind::Fourier);
    AtomPanel* atoms = w->atomPanel;
    for (const auto& position :
         {std::array<float, 3>{0.3333f, 0.6667f, 0.25f}, std::array<float, 3>{0, 0, 0}}) {
      atoms->AtomXEdit->setText(QString::number(position[0]));
      atoms->AtomYEdit->setText(QString::number(position[1]));
      atoms->AtomZEdit->setText(QString::number(position[2]));
      MapModel expected = model;
      QCOMPARE(CalcMapGrid(expected, true, false, false, true), 1);
      QCOMPARE(CalcMinimumFunction(expected.grid, expected.crystal.symOps, 1, position[0],
                                   position[1], position[2]),
               1);
      w->form->SetStatusText("before");
      QTest::mouseClick(atoms->CalcIMF, Qt::LeftButton);
      QVERIFY(panel->Patterson->isChecked() && !panel->SMF->isChecked());
      QCOMPARE(model.grid.kind, MapKind::MinimumFunction);
      QVERIFY(model.grid.values == expected.grid.values);
      QVERIFY(w->form->StatusText().startsWith(" [ Data : "));  // repainted
    }
  }
};

QTEST_MAIN(GridMapPanelTest)
#include "grid_map_panel_test.moc"

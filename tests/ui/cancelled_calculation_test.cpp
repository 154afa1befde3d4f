// Cancel of the window's long calculations: a grid map, the symmetry and the
// image minimum function, a Fourier section, Fcalc from the model, and a
// pore-size run (density and hard spheres), cancelled through the progress
// dialog at once or part-way, leave the map held, the session's map choice,
// the status line and the result file exactly as they were; the same runs
// not cancelled commit what the core calculates.
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "calc/atom_phasing.h"
#include "calc/map_request.h"
#include "calc/minimum_function.h"
#include "canvas/section_figure_builder.h"
#include "canvas/section_painter.h"
#include "panel_test_support.h"
#include "ui/background_calculation.h"
#include "ui/export_commands.h"
#include "ui/file_dialogs.h"
#include "ui/section_view.h"

using namespace zelka;

namespace {

QByteArray Slurp(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a cancelled calculation must leave alone.
struct Snapshot {
  std::vector<float> values;
  MapKind kind;
  std::optional<MapChoice> choice;
  QString status;
};

Snapshot Take(PanelWindow& w) {
  return {w.model().grid.values, w.model().grid.kind, w.session().map,
          w.statusText()};
}

void CheckUnchanged(PanelWindow& w, const Snapshot& before) {
  QVERIFY(w.model().grid.values == before.values);
  QCOMPARE(w.model().grid.kind, before.kind);
  const auto& choice = w.session().map;
  QCOMPARE(choice.has_value(), before.choice.has_value());
  if (choice) {
    QCOMPARE(choice->coefficient, before.choice->coefficient);
    QCOMPARE(choice->kind, before.choice->kind);
    QCOMPARE(choice->minimum.has_value(), before.choice->minimum.has_value());
  }
  QCOMPARE(w.statusText(), before.status);
  // The window is usable again.
  QVERIFY(w.navigationBar()->isEnabled() && w.optionsDialog()->isEnabled());
}

}  // namespace

class CancelledCalculationTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;

  // A finished Fobs map on a 0.5 A grid, committed as the core makes it.
  void CalculateFirstMap() {
    MapModel expected = w->model();
    expected.grid.step = 0.5f;
    expected.grid.fobsScale = 1;
    QVERIFY(RequestMap(expected, {MapCoefficient::Fobs}).ok());
    w->gridMap->showPanel();
    TypeInto(w->gridMap->spacingEdit, "0.5");
    QTest::mouseClick(w->gridMap->calculateButton, Qt::LeftButton);
    QVERIFY(w->boxes.isEmpty());
    QVERIFY(w->model().grid.values == expected.grid.values);
    QVERIFY(w->session().map.has_value());
  }

 private slots:
  void init() {
    w = std::make_unique<PanelWindow>();
    w->LoadPair("porous/CHA_SI.cif", "porous/CHA_SI.calculated.fcf");
    CalculateFirstMap();
  }
  void cleanup() {
    SetBackgroundAutoCancelForTests(false);
    w.reset();
  }

  void cancelledMapsKeepThePreviousMap() {
    GridMapPanel* panel = w->gridMap;
    // A finer Fcalc map, then the same with the symmetry minimum function.
    for (bool minimum : {false, true}) {
      const Snapshot before = Take(*w);
      w->gridMap->showPanel();
      panel->calculatedChoice->setChecked(true);
      TypeInto(panel->spacingEdit, "0.3");
      if (minimum) QTest::mouseClick(panel->minimumFunctionBox, Qt::LeftButton);
      SetBackgroundAutoCancelForTests(true, true);
      QVERIFY(!panel->calculateMap());
      SetBackgroundAutoCancelForTests(false);
      QVERIFY(w->boxes.isEmpty());  // a Cancel is no error
      QCOMPARE(w->model().grid.step, 0.5f);
      CheckUnchanged(*w, before);
      QVERIFY(panel->calculateButton->isEnabled() && w->dock("gridMapDock")->isEnabled());
    }
    // Not cancelled, the same request commits the core's map.
    MapModel expected = w->model();
    expected.grid.step = 0.3f;
    QVERIFY(RequestMap(expected, {MapCoefficient::Fcalc, MapKind::Patterson,
                                  MinimumFunction::Symmetry})
                .ok());
    QVERIFY(panel->calculateMap());
    QVERIFY(w->model().grid.values == expected.grid.values);
    QCOMPARE(w->model().grid.kind, MapKind::MinimumFunction);
    QVERIFY(w->session().map->minimum == MinimumFunction::Symmetry);
  }

  void cancelledImageMinimumKeepsThePatterson() {
    QVERIFY(w->gridMap->calculatePattersonMap());
    AtomPanel* atoms = w->atomPanel;
    atoms->xEdit->setText("0.1");
    atoms->yEdit->setText("0.2");
    atoms->zEdit->setText("0.3");
    const Snapshot before = Take(*w);
    QCOMPARE(before.kind, MapKind::Patterson);
    SetBackgroundAutoCancelForTests(true, true);
    atoms->calculateImageMinimum();
    SetBackgroundAutoCancelForTests(false);
    CheckUnchanged(*w, before);

    GridMap expected = w->model().grid;
    QVERIFY(CalcMinimumFunction(expected, w->model().crystal.symOps,
                                 MinimumFunction::Image, {0.1f, 0.2f, 0.3f}).ok());
    atoms->calculateImageMinimum();
    QVERIFY(w->model().grid.values == expected.values);
    QVERIFY(w->session().map->minimum == MinimumFunction::Image);
  }

  void cancelledFourierSectionKeepsThePicture() {
    MapModel& model = w->model();
    QToolButton* fourier = w->Part<QToolButton>(QStringLiteral("fourierButton"));
    QCOMPARE(model.display.densityMode, DensityMode::Grid);
    QTest::qWait(10);  // the layout settles
    const QImage shown = w->sectionView()->Picture().copy();
    const Snapshot before = Take(*w);
    // At once, and part-way through a slab of 41 layers at one pixel a
    // sample (seconds of summing; the dialog's Cancel comes after 0.2 s).
    for (bool atOnce : {true, false}) {
      const DisplayOptions display = model.display;
      if (!atOnce) {
        model.display.pixelBlock = 1;
        model.display.depthLayers = 20;
      }
      SetBackgroundAutoCancelForTests(true, atOnce);
      QTest::mouseClick(fourier, Qt::LeftButton);
      SetBackgroundAutoCancelForTests(false);
      model.display = display;
      QCOMPARE(model.display.densityMode, DensityMode::Grid);
      QVERIFY(w->sectionView()->Picture() == shown);
      QVERIFY(model.fourierSamples.empty());
      CheckUnchanged(*w, before);
    }
    // Not cancelled: the picture the synchronous sum draws, which the export
    // (summing again on its own) writes as well.
    QTest::mouseClick(fourier, Qt::LeftButton);
    QCOMPARE(model.display.densityMode, DensityMode::Fourier);
    QVERIFY(model.fourierSamples.empty());
    QImage picture = w->sectionView()->Picture().copy();
    ToggleCursorCross(picture, w->cross().x(), w->cross().y());
    QVERIFY(w->sectionView()->Picture() != shown);

    // Its export sums again beside the window: a Cancel leaves the file
    // there was, and the export not cancelled replaces it.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("section.png"));
    QFile old(png);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old figure") == 10);
    old.close();
    w->fileName = png;
    SetBackgroundAutoCancelForTests(true, true);
    w->action("exportPng1xAction")->trigger();
    SetBackgroundAutoCancelForTests(false);
    QCOMPARE(Slurp(png), QByteArray("old figure"));
    QVERIFY(w->boxes.isEmpty());
    w->action("exportPng1xAction")->trigger();
    w->fileName.clear();
    QImage written(png);
    QCOMPARE(written.size(), shown.size());
    QVERIFY(written.convertToFormat(picture.format()) == picture);
    QVERIFY(model.fourierSamples.empty());
  }

  void cancelledFcalcFromModelKeepsTheMapAndReflections() {
    GridMapPanel* panel = w->gridMap;
    const std::vector<float> fobs = w->model().reflections.fobs;
    const std::size_t count = w->model().reflections.count();
    const QImage picture = w->sectionView()->Picture().copy();
    // Cancelled at once, and part-way through the structure factors of a
    // fine resolution (the progress dialog shows after about 0.2 s).
    for (bool immediately : {true, false}) {
      const Snapshot before = Take(*w);
      w->gridMap->showPanel();
      panel->fromModelChoice->setChecked(true);
      TypeInto(panel->resolutionEdit, "0.08");
      SetBackgroundAutoCancelForTests(true, immediately);
      QVERIFY(!panel->calculateMap());
      SetBackgroundAutoCancelForTests(false);
      QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join("\n")));
      CheckUnchanged(*w, before);
      QCOMPARE(w->model().reflections.count(), count);
      QVERIFY(w->model().reflections.fobs == fobs);
      QCoreApplication::processEvents();
      QVERIFY(w->sectionView()->Picture() == picture);
      QVERIFY(panel->calculateButton->isEnabled() && w->dock("gridMapDock")->isEnabled());
    }
    // Not cancelled, a coarse resolution commits the core's map of the atoms.
    MapModel expected = w->model();
    QVERIFY(CalcReflectionsFromAtoms(expected, w->atoms(), 1.0).ok());
    expected.grid.step = 0.5f;
    QVERIFY(RequestMap(expected, {MapCoefficient::Fcalc}).ok());
    TypeInto(panel->resolutionEdit, "1.0");
    QVERIFY(panel->calculateMap());
    QVERIFY(w->model().grid.values == expected.grid.values);
  }

  void poreSizeRunCancelledPartWayKeepsTheFile() {
    QTemporaryDir dir;
    PoreSizePanel* panel = w->psd;
    w->fileName = dir.filePath("psd.txt");
    const QByteArray old = "a table of an earlier run\r\n";
    {
      QFile file(w->fileName);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(old);
    }
    const Snapshot before = Take(*w);
    w->psd->showPanel();
    panel->densityChoice->setChecked(true);
    // Enough points to run well past the progress dialog's appearance.
    panel->pointsEdit->setText("20000000");
    SetBackgroundAutoCancelForTests(true, false);
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    SetBackgroundAutoCancelForTests(false);
    QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join("\n")));
    QCOMPARE(Slurp(w->fileName), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    CheckUnchanged(*w, before);
  }

  void cancelledPoreSizeRunKeepsTheFile() {
    QTemporaryDir dir;
    PoreSizePanel* panel = w->psd;
    w->fileName = dir.filePath("psd.txt");
    // A finished run writes the table.
    w->psd->showPanel();
    panel->pointsEdit->setText("300");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    const QByteArray written = Slurp(w->fileName);
    QVERIFY(written.startsWith("# Zelka pore-size distribution\n"));

    // Cancelled runs, by density and by hard spheres, leave it byte for byte.
    for (bool spheres : {false, true}) {
      const Snapshot before = Take(*w);
      w->psd->showPanel();
      (spheres ? panel->spheresChoice : panel->densityChoice)->setChecked(true);
      panel->pointsEdit->setText("2000");
      SetBackgroundAutoCancelForTests(true, true);
      QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
      SetBackgroundAutoCancelForTests(false);
      QVERIFY(w->boxes.isEmpty());
      QCOMPARE(Slurp(w->fileName), written);
      QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
      QCOMPARE(panel->calculateButton->text(), QString("Calculate"));
      QVERIFY(!w->session().figures.largestCavity);
      CheckUnchanged(*w, before);
      QVERIFY(panel->calculateButton->isEnabled() && w->dock("poreSizeDock")->isEnabled());
    }
  }
};

QTEST_MAIN(CancelledCalculationTest)
#include "cancelled_calculation_test.moc"

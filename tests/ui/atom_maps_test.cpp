// Maps and pore sizes from the atoms in the window, on real structures: a bare
// framework's "Fcalc from model" map and its hard-sphere pore-size run (the
// published largest cavity), and published intensities without phases phased
// from the model with the fitted factor and R1 in the status line; each
// against the core's own calculation of the same data.
#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "calc/atom_phasing.h"
#include "calc/grid_map.h"
#include "calc/map_request.h"
#include "calc/reflection_indices.h"
#include "calc/sphere_grid_map.h"
#include "core/structure_loading.h"
#include "panel_test_support.h"
#include "ui/text_conversion.h"

using namespace zelka;

namespace {

const std::string Framework = "porous/BPH_P1.cif";  // no reflections
const std::string Phaseless = "cu3182_P212121/cu3182sup1.cif";
const std::string Intensities = "cu3182_P212121/cu3182Isup2.hkl";  // Fo^2 and Fc^2, no phases

// The model and atoms as the window loads them, for the core's calculation.
void LoadForCore(const std::string& name, MapModel& model, AtomList& atoms, DataGroups groups) {
  auto reader = ReadCifFile(TestDataPath(name));
  QVERIFY2(reader, reader.reason().c_str());
  reader->currentBlock = 0;
  reader->ReadBlock();
  LoadChosenData(*reader, model, atoms, groups);
}

}  // namespace

class AtomMapsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;

 private slots:
  void init() { w = std::make_unique<PanelWindow>(); }
  void cleanup() { w.reset(); }

  void bareStructureMapFromModel() {
    w->Load(Framework, true, true, true, false);
    GridMapPanel* panel = w->gridMap;
    MapModel& model = w->model();
    QVERIFY(!model.reflections.HasUsableReflections());
    w->aboutToShow("calculateMenu");
    QVERIFY(w->action("gridMapAction")->isEnabled());
    QVERIFY(w->action("poreSizeAction")->isEnabled());

    w->gridMap->showPanel();
    QVERIFY(panel->fromModelChoice->isEnabled() && panel->fromModelChoice->isChecked());
    QVERIFY(!panel->observedChoice->isEnabled() && !panel->calculatedChoice->isEnabled());
    QCOMPARE(panel->resolutionEdit->text(), GeneralText(DefaultResolution));
    QVERIFY(!panel->pattersonBox->isChecked());  // the atoms give phases
    TypeInto(panel->spacingEdit, "0.4");
    TypeInto(panel->resolutionEdit, "1.2");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join('\n')));

    // The core, as zelka-cli map --from-atoms --resolution 1.2 does it.
    MapModel expected;
    AtomList atoms;
    LoadForCore(Framework, expected, atoms, {true, true, true, false});
    QVERIFY(CalcReflectionsFromAtoms(expected, atoms, 1.2).ok());
    expected.grid.step = 0.4f;
    QVERIFY(RequestMap(expected, {MapCoefficient::Fcalc}).ok());
    QVERIFY(model.grid.values == expected.grid.values);
    QCOMPARE(model.reflections.count(), expected.reflections.count());
    QVERIFY(w->session().map->coefficient == MapCoefficient::Fcalc);
    // The reflections stay for the Fourier sections and the status line.
    QVERIFY(w->Part<QToolButton>(QStringLiteral("fourierButton"))->isEnabled());
    QVERIFY2(w->statusText().contains(
                 QString("[ Reflections : %1 unique of %2 ]")
                     .arg(CountUniqueReflections(expected.crystal, expected.reflections))
                     .arg(expected.reflections.count())),
             qPrintable(w->statusText()));
    QTest::mouseClick(w->Part<QToolButton>(QStringLiteral("fourierButton")), Qt::LeftButton);
    QCOMPARE(model.display.densityMode, DensityMode::Fourier);

    // A resolution that is no number refuses before anything changes.
    w->gridMap->showPanel();
    panel->fromModelChoice->setChecked(true);
    TypeInto(panel->resolutionEdit, "-1");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QCOMPARE(w->boxes.size(), 1);
    QVERIFY(model.grid.values == expected.grid.values);
  }

  // The atom panel's image minimum function on a bare structure: its
  // Patterson map comes from the atoms.
  void bareStructureImageMinimum() {
    w->Load(Framework, true, true, true, false);
    w->gridMap->spacingEdit->setText("0.5");
    AtomPanel* panel = w->atomPanel;
    panel->open();
    QVERIFY(panel->imageMinimumButton->isEnabled());
    panel->xEdit->setText("0.1");
    panel->yEdit->setText("0.2");
    panel->zEdit->setText("0.3");
    QTest::mouseClick(panel->imageMinimumButton, Qt::LeftButton);
    QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join('\n')));

    MapModel expected;
    AtomList atoms;
    LoadForCore(Framework, expected, atoms, {true, true, true, false});
    QVERIFY(CalcReflectionsFromAtoms(expected, atoms, DefaultResolution).ok());
    expected.grid.step = 0.5f;
    MapChoice choice{MapCoefficient::Fcalc, MapKind::Patterson, MinimumFunction::Image};
    choice.imageCentre = {0.1f, 0.2f, 0.3f};
    QVERIFY(RequestMap(expected, choice).ok());
    QCOMPARE(w->model().grid.kind, MapKind::MinimumFunction);
    QVERIFY(w->model().grid.values == expected.grid.values);
  }

  void observedDataPhasedFromModel() {
    w->LoadPair(Phaseless, Intensities);
    GridMapPanel* panel = w->gridMap;
    MapModel& model = w->model();
    // The reflection file's load opened the grid-map panel, which phased them.
    QVERIFY(model.reflections.HasFobs());

    // The structure and its reflections as the core's operations load them
    // for the window's File > Open (with the dispersion the CIF states).
    Session core;
    {
      auto reader = ReadCifFile(TestDataPath(Phaseless));
      QVERIFY(reader && ChooseBlock(*reader, 0, TestDataPath(Phaseless)));
      LoadChosenGroups(core, *reader, {true, true, true, false});
      std::vector<std::string> warnings;
      CompleteRefinementData(core, TestDataPath(Phaseless), reader->BlockName(0), 0, warnings);
    }
    QVERIFY(LoadSessionReflections(core, TestDataPath(Intensities), "cu3182sup1.cif"));
    MapModel& expected = core.model;
    const Result<ScaleFit> fit = PhaseFromAtoms(expected, core.atoms);
    QVERIFY2(fit, fit.reason().c_str());
    // The intensities are the refinement's LIST 4 listing, on its absolute
    // scale: zelka-cli info prints k 1 for this pair (tests/cli/from_atoms_test.cpp).
    QCOMPARE(fit->k, 1.0);

    w->gridMap->showPanel();
    QVERIFY(model.reflections.HasPhases());
    QVERIFY(!panel->pattersonBox->isChecked());
    QVERIFY(panel->differenceChoice->isEnabled());
    QCOMPARE(panel->differenceFactorEdit->text(), FixedText(1 / fit->k, 6, 4));
    QCOMPARE(*w->session().figures.r1, fit->r1);
    const QString r1 = "[ R1 : " + FixedText(fit->r1, 6, 4) + " ]";
    QVERIFY2(w->statusText().contains(r1), qPrintable(w->statusText()));

    // The difference map with the fitted factor, as the core makes it.
    panel->differenceChoice->setChecked(true);
    TypeInto(panel->spacingEdit, "0.4");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join('\n')));
    expected.grid.step = 0.4f;
    QVERIFY(RequestMap(expected, {MapCoefficient::Difference}).ok());
    QCOMPARE(model.grid.fobsScale, expected.grid.fobsScale);
    QVERIFY(model.grid.values == expected.grid.values);
    QVERIFY(w->statusText().contains(r1));
    // Flat beside the Fobs map: the phases and the factor fit the data.
    const float differencePeak = model.grid.statistics.max;

    // A factor the user types is used; a second opening does not phase again.
    w->gridMap->showPanel();
    QCOMPARE(panel->differenceFactorEdit->text(), FixedText(1 / fit->k, 6, 4));
    TypeInto(panel->differenceFactorEdit, "2.5");
    panel->differenceChoice->setChecked(true);
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QCOMPARE(model.grid.fobsScale, 2.5f);
    w->gridMap->showPanel();
    panel->observedChoice->setChecked(true);
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QVERIFY(differencePeak < 0.2f * model.grid.statistics.max);
  }

  void hardSpherePoreSizes() {
    w->Load(Framework, true, true, true, false);
    QTemporaryDir dir;
    PoreSizePanel* panel = w->psd;
    w->psd->showPanel();
    QVERIFY(!panel->densityChoice->isEnabled());  // no grid map
    QVERIFY(panel->spheresChoice->isChecked());
    QCOMPARE(panel->spacingEdit->text(), GeneralText(DefaultSphereGridSpacing));
    QCOMPARE(w->dock("poreSizeDock")->focusWidget(), panel->probeEdit);

    // Bondi has no radius for beryllium: refused with its name, no file.
    panel->radiiBox->setCurrentIndex(1);
    w->fileName = dir.filePath("bondi.txt");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QCOMPARE(w->boxes.size(), 1);
    QVERIFY2(w->boxes[0].text.contains("Be"), qPrintable(w->boxes[0].text));
    QVERIFY(!QFile::exists(w->fileName));

    w->boxes.clear();
    w->psd->showPanel();
    panel->radiiBox->setCurrentIndex(0);
    panel->pointsEdit->setText("2000");
    w->fileName = dir.filePath("spheres.psd");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join('\n')));
    // Published for the same spheres on a 0.2 A grid: 8.39 A.
    const double cavity = *w->session().figures.largestCavity;
    QVERIFY(std::abs(cavity - 8.39) < 0.01);
    MapModel expected;
    AtomList atoms;
    LoadForCore(Framework, expected, atoms, {true, true, true, false});
    const Result<HardSphereMap> spheres = CalcHardSphereMap(expected.crystal, atoms, {});
    QVERIFY(spheres);
    QCOMPARE(cavity, spheres->largestDiameter);
    QCOMPARE(panel->cavityLabel->text(),
             QString("Largest cavity (refined between grid points): %1 A").arg(FixedText(cavity, 7, 3)));
    QVERIFY2(w->statusText().contains("[ Largest cavity (refined) : " + FixedText(cavity, 7, 3) +
                                            " A ]"),
             qPrintable(w->statusText()));
    // A .psd file keeps the original layout: header, 60 rows, porosity.
    QFile file(w->fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray table = file.readAll();
    QVERIFY(table.startsWith("    D [A]   Volume %\r\n"));
    QCOMPARE(table.count('\n'), 62);
    QVERIFY(table.contains("Porosity:"));
    QVERIFY(!w->model().grid.calculated);  // the spheres are not the map shown

    // A probe shrinks the cavity.
    w->psd->showPanel();
    panel->probeEdit->setText("1");
    panel->pointsEdit->setText("300");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QVERIFY(*w->session().figures.largestCavity < 8.39 - 1.5);
  }
};

QTEST_MAIN(AtomMapsTest)
#include "atom_maps_test.moc"

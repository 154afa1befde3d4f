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
    MapModel& model = w->form->model();
    QVERIFY(!model.reflections.HasUsableReflections());
    w->form->updateCalculateMenu();
    QVERIFY(w->form->gridMapAction->isEnabled());
    QVERIFY(w->form->poreSizeAction->isEnabled());

    w->form->showGridMapPanel();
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
    QVERIFY(w->form->session().map->coefficient == MapCoefficient::Fcalc);
    // The reflections stay for the Fourier sections and the status line.
    QVERIFY(w->form->fourierButton->isEnabled());
    QVERIFY2(w->form->statusText().contains(
                 QString("[ Reflections : %1 unique of %2 ]")
                     .arg(CountUniqueReflections(expected.crystal, expected.reflections))
                     .arg(expected.reflections.count())),
             qPrintable(w->form->statusText()));
    w->form->showFourierSection();
    QCOMPARE(model.display.densityMode, DensityMode::Fourier);

    // A resolution that is no number refuses before anything changes.
    w->form->showGridMapPanel();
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
    QCOMPARE(w->form->model().grid.kind, MapKind::MinimumFunction);
    QVERIFY(w->form->model().grid.values == expected.grid.values);
  }

  void observedDataPhasedFromModel() {
    w->LoadPair(Phaseless, Intensities);
    GridMapPanel* panel = w->gridMap;
    MapModel& model = w->form->model();
    QVERIFY(model.reflections.HasFobs() && !model.reflections.HasPhases());

    MapModel expected;
    AtomList atoms;
    LoadForCore(Phaseless, expected, atoms, {true, true, true, false});
    LoadForCore(Intensities, expected, atoms, {false, false, false, true});
    const Result<ScaleFit> fit = PhaseFromAtoms(expected, atoms);
    QVERIFY2(fit, fit.reason().c_str());
    // zelka-cli info prints k 0.98 for this pair (tests/cli/from_atoms_test.cpp).
    QVERIFY(fit->k > 0.97 && fit->k < 0.99);

    w->form->showGridMapPanel();
    QVERIFY(model.reflections.HasPhases());
    QVERIFY(!panel->pattersonBox->isChecked());
    QVERIFY(panel->differenceChoice->isEnabled());
    QCOMPARE(panel->differenceFactorEdit->text(), FixedText(1 / fit->k, 6, 4));
    QCOMPARE(*w->form->session().figures.r1, fit->r1);
    const QString r1 = "[ R1 : " + FixedText(fit->r1, 6, 4) + " ]";
    QVERIFY2(w->form->statusText().contains(r1), qPrintable(w->form->statusText()));

    // The difference map with the fitted factor, as the core makes it.
    panel->differenceChoice->setChecked(true);
    TypeInto(panel->spacingEdit, "0.4");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join('\n')));
    expected.grid.step = 0.4f;
    QVERIFY(RequestMap(expected, {MapCoefficient::Difference}).ok());
    QCOMPARE(model.grid.fobsScale, expected.grid.fobsScale);
    QVERIFY(model.grid.values == expected.grid.values);
    QVERIFY(w->form->statusText().contains(r1));
    // Flat beside the Fobs map: the phases and the factor fit the data.
    const float differencePeak = model.grid.statistics.max;

    // A factor the user types is used; a second opening does not phase again.
    w->form->showGridMapPanel();
    QCOMPARE(panel->differenceFactorEdit->text(), FixedText(1 / fit->k, 6, 4));
    TypeInto(panel->differenceFactorEdit, "2.5");
    panel->differenceChoice->setChecked(true);
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QCOMPARE(model.grid.fobsScale, 2.5f);
    w->form->showGridMapPanel();
    panel->observedChoice->setChecked(true);
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QVERIFY(differencePeak < 0.2f * model.grid.statistics.max);
  }

  void hardSpherePoreSizes() {
    w->Load(Framework, true, true, true, false);
    QTemporaryDir dir;
    PoreSizePanel* panel = w->psd;
    w->form->showPoreSizePanel();
    QVERIFY(!panel->densityChoice->isEnabled());  // no grid map
    QVERIFY(panel->spheresChoice->isChecked());
    QCOMPARE(panel->spacingEdit->text(), GeneralText(DefaultSphereGridSpacing));
    QCOMPARE(w->form->poreSizeDock->focusWidget(), panel->probeEdit);

    // Bondi has no radius for beryllium: refused with its name, no file.
    panel->radiiBox->setCurrentIndex(1);
    w->fileName = dir.filePath("bondi.txt");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QCOMPARE(w->boxes.size(), 1);
    QVERIFY2(w->boxes[0].text.contains("Be"), qPrintable(w->boxes[0].text));
    QVERIFY(!QFile::exists(w->fileName));

    w->boxes.clear();
    w->form->showPoreSizePanel();
    panel->radiiBox->setCurrentIndex(0);
    panel->pointsEdit->setText("2000");
    w->fileName = dir.filePath("spheres.psd");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join('\n')));
    // Published for the same spheres on a 0.2 A grid: 8.39 A.
    const double cavity = *w->form->session().figures.largestCavity;
    QVERIFY(std::abs(cavity - 8.39) < 0.01);
    MapModel expected;
    AtomList atoms;
    LoadForCore(Framework, expected, atoms, {true, true, true, false});
    const Result<HardSphereMap> spheres = CalcHardSphereMap(expected.crystal, atoms, {});
    QVERIFY(spheres);
    QCOMPARE(cavity, spheres->largestDiameter);
    QCOMPARE(panel->cavityLabel->text(),
             QString("Largest cavity (refined between grid points): %1 A").arg(FixedText(cavity, 7, 3)));
    QVERIFY2(w->form->statusText().contains("[ Largest cavity (refined) : " + FixedText(cavity, 7, 3) +
                                            " A ]"),
             qPrintable(w->form->statusText()));
    // A .psd file keeps the original layout: header, 60 rows, porosity.
    QFile file(w->fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray table = file.readAll();
    QVERIFY(table.startsWith("    D [A]   Volume %\r\n"));
    QCOMPARE(table.count('\n'), 62);
    QVERIFY(table.contains("Porosity:"));
    QVERIFY(!w->form->model().grid.calculated);  // the spheres are not the map shown

    // A probe shrinks the cavity.
    w->form->showPoreSizePanel();
    panel->probeEdit->setText("1");
    panel->pointsEdit->setText("300");
    QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
    QVERIFY(*w->form->session().figures.largestCavity < 8.39 - 1.5);
  }
};

QTEST_MAIN(AtomMapsTest)
#include "atom_maps_test.moc"

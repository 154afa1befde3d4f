/*
 * Builds the grid-map panel's widgets inside its dock, keeps the coefficient choices in step with
 * the loaded data, and runs the chosen map calculation in the background. showPanel phases from
 * the atoms when it can, enables only the radios the reflections allow, and shows the dock.
 * calculateMap and calculatePattersonMap both go through calculate, which checks the spacing,
 * copies the crystal, reflections and atoms, runs the work through RunInBackground and writes to
 * the session's model only after a success. setCalculating brackets that run, and fittedFactor_
 * and fittedText_ carry the fitted factor from phaseFromAtoms to differenceFactor.
 */
#include "ui/grid_map_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <string>

#include "calc/atom_phasing.h"
#include "calc/grid_map.h"
#include "calc/grid_step_check.h"
#include "calc/map_request.h"
#include "ui/background_calculation.h"
#include "ui/message_boxes.h"
#include "ui/panel_widgets.h"
#include "core/session.h"
#include "ui/text_conversion.h"
#include "ui/view_host.h"

namespace zelka {

namespace {

// Creates a radio button owned by parent, 20 pixels high, at the given position and width, with
// its object name taken from name.
QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& text, int left, int top,
                        int width) {
  auto* radio = new QRadioButton(text, parent);
  radio->setObjectName(QString::fromLatin1(name));
  radio->setGeometry(left, top, width, 20);
  return radio;
}

// Every check box sits in the left column at x 16 and is 150 by 20 pixels; only its top varies.
QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& text, int top) {
  auto* check = new QCheckBox(text, parent);
  check->setObjectName(QString::fromLatin1(name));
  check->setGeometry(16, top, 150, 20);
  return check;
}

}  // namespace

// The panel is a QObject child of the dock, so it is deleted with the dock. Its widgets go into
// the dock's existing content widget, which must already be set, because dock_.widget() is used
// without a null check.
GridMapPanel::GridMapPanel(Session& session, ViewHost& host, QDockWidget& dock)
    : QObject(&dock), session_(session), host_(host), dock_(dock) {
  setObjectName(QStringLiteral("gridMapPanel"));
  dock_.setWindowTitle(QStringLiteral("Grid Map"));
  QWidget* content = dock_.widget();
  heading =
      MakePanelLabel(content, "heading", QStringLiteral("GRID-MAP CALCULATION"), 0, 8, 185, true);
  observedChoice = MakeRadio(content, "observedChoice", QStringLiteral("Fobs "), 16, 36, 150);
  calculatedChoice = MakeRadio(content, "calculatedChoice", QStringLiteral("Fcalc"), 16, 60, 150);
  // The difference radio has no text of its own. The factor edit and the label after it stand in
  // for its caption, and a click on either selects it (see the handlers below).
  differenceChoice = MakeRadio(content, "differenceChoice", QString(), 16, 86, 20);
  differenceFactorEdit =
      MakePanelEdit(content, "differenceFactorEdit", FixedText(1.0, 6, 1), 36, 84, 36, 0);
  differenceLabel =
      MakePanelLabel(content, "differenceLabel", QStringLiteral("* Fobs - Fcalc"), 76, 86, 100);
  fromModelChoice =
      MakeRadio(content, "fromModelChoice", QStringLiteral("Fcalc from model"), 16, 110, 150);
  resolutionLabel =
      MakePanelLabel(content, "resolutionLabel", QStringLiteral("d min [A] : "), 36, 136, 60);
  resolutionEdit = MakePanelEdit(content, "resolutionEdit", FixedText(0.8, 6, 1), 100, 134, 50, 6);
  pattersonBox = MakeCheck(content, "pattersonBox", QStringLiteral("Patterson"), 166);
  minimumFunctionBox =
      MakeCheck(content, "minimumFunctionBox", QStringLiteral("Symmetry Minimum"), 190);
  spacingLabel =
      MakePanelLabel(content, "spacingLabel", QStringLiteral("Grid spacing [A] : "), 16, 226, 60);
  spacingEdit = MakePanelEdit(content, "spacingEdit", FixedText(0.15, 6, 2), 80, 224, 50, 6);
  calculateButton =
      MakePanelButton(content, "calculateButton", QStringLiteral("Calculate"), 12, 264);
  cancelButton = MakePanelButton(content, "cancelButton", QStringLiteral("Cancel"), 98, 264);
  content->setMinimumSize(185, 300);
  // Fobs is the starting choice, and "Fcalc from model" stays disabled until showPanel finds
  // atoms.
  observedChoice->setChecked(true);
  fromModelChoice->setEnabled(false);

  // A press on the factor edit, its label or the spacing label selects the difference map.
  for (QWidget* target :
       std::initializer_list<QWidget*>{differenceLabel, spacingLabel, differenceFactorEdit})
    OnMousePress(target, [this] { selectDifferenceMap(); });
  // Esc undoes the typing and moves to "Cancel"; Enter moves to "Calculate".
  OnMousePress(resolutionEdit, [this] { fromModelChoice->setChecked(true); });
  // Each edit gets its own Esc and Enter handlers. The Esc lambda captures edit by value, so it
  // undoes that edit's text only.
  for (QLineEdit* edit : {differenceFactorEdit, spacingEdit, resolutionEdit}) {
    OnKeys(
        edit, QEvent::KeyPress, {Qt::Key_Escape},
        [this, edit] {
          edit->undo();
          cancelButton->setFocus();
        },
        true);
    OnKeys(
        edit, QEvent::KeyPress, {Qt::Key_Return, Qt::Key_Enter},
        [this] { calculateButton->setFocus(); }, true);
  }
  // Every radio click re-runs pattersonToggled, because moving to or from "Fcalc from model"
  // changes whether the chosen map has phases.
  connect(pattersonBox, &QCheckBox::clicked, this, [this] { pattersonToggled(); });
  for (QRadioButton* radio : {observedChoice, calculatedChoice, differenceChoice, fromModelChoice})
    connect(radio, &QRadioButton::clicked, this, [this] { pattersonToggled(); });
  connect(minimumFunctionBox, &QCheckBox::clicked, this, [this] { minimumFunctionToggled(); });
  // Calculate goes through RunHandler, because calculateMap can throw when a text is not a number.
  connect(calculateButton, &QPushButton::clicked, this,
          [this] { RunHandler([this] { calculateMap(); }); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
}

void GridMapPanel::showPanel() {
  const MapModel& model = session_.model;
  // Phasing runs first, so HasPhases and the factor edit already reflect the atoms when the
  // choices are set below.
  phaseFromAtoms();
  const bool haveAtoms = session_.atoms.count() > 0;
  fromModelChoice->setEnabled(haveAtoms);
  resolutionEdit->setEnabled(haveAtoms);
  // The resolution follows the data until the user types one.
  if (haveAtoms && !resolutionEdit->isModified())
    resolutionEdit->setText(GeneralText(ResolutionForAtoms(model)));
  // All three data radios start disabled. Fcalc is re-enabled if the reflections have Fcalc, Fobs
  // if they have Fobs (Fobs is then also checked), and the difference map only when both are
  // present.
  for (QRadioButton* radio : {observedChoice, calculatedChoice, differenceChoice})
    radio->setEnabled(false);
  if (model.reflections.HasFcalc()) calculatedChoice->setEnabled(true);
  if (model.reflections.HasFobs()) {
    observedChoice->setEnabled(true);
    observedChoice->setChecked(true);
  } else if (calculatedChoice->isEnabled()) {
    calculatedChoice->setChecked(true);
  }
  if (observedChoice->isEnabled() && calculatedChoice->isEnabled())
    differenceChoice->setEnabled(true);
  // With neither Fobs nor Fcalc, atoms make "Fcalc from model" the selection.
  if (!observedChoice->isEnabled() && !calculatedChoice->isEnabled() && haveAtoms)
    fromModelChoice->setChecked(true);
  // This ticks Patterson if the resulting choice has no phases.
  pattersonToggled();
  host_.showPanel(&dock_);
  dock_.activateWindow();
  calculateButton->setFocus();
}

// Returns false without a message when CanPhaseFromAtoms refuses, and with a message when
// PhaseFromAtoms fails. On success the factor is read from model.grid.fobsScale after the fit.
bool GridMapPanel::phaseFromAtoms() {
  MapModel& model = session_.model;
  if (!CanPhaseFromAtoms(model, session_.atoms)) return false;
  const Result<ScaleFit> fit = PhaseFromAtoms(model, session_.atoms);
  if (!fit) {
    ShowMessage(QStringLiteral("Zelka: phases from the atoms: %1 ")
                    .arg(QString::fromStdString(fit.reason())));
    return false;
  }
  fittedFactor_ = model.grid.fobsScale;
  // The edit shows a formatted text. fittedText_ keeps that exact text, so differenceFactor can
  // return the unrounded value for as long as the user leaves the edit alone.
  fittedText_ = FixedText(fittedFactor_, 6, 4);
  differenceFactorEdit->setText(fittedText_);
  // R1 of the fit goes into the session's figures, and the repaint makes it appear.
  session_.figures.r1 = fit->r1;
  host_.requestRepaint();
  return true;
}

// Only ever ticks the box, never unticks it. It ticks only when the reflections carry no phases
// and the map is not calculated from the model.
void GridMapPanel::pattersonToggled() {
  if (!session_.model.reflections.HasPhases() && !fromModelChoice->isChecked())
    pattersonBox->setChecked(true);
}

// When no phasing has happened yet, fittedText_ is empty, so the typed text is always parsed.
// After a phasing, any change to the edit's text switches from the fitted float to the parsed
// value.
float GridMapPanel::differenceFactor() const {
  if (!fittedText_.isEmpty() && differenceFactorEdit->text() == fittedText_) return fittedFactor_;
  return static_cast<float>(TextToFloat(differenceFactorEdit->text()));
}

void GridMapPanel::minimumFunctionToggled() { pattersonBox->setChecked(true); }

void GridMapPanel::selectDifferenceMap() { differenceChoice->setChecked(true); }

// Runs with true before the background work and with false after it. Passing false re-enables the
// host's options and navigation, the dock and both buttons, whatever their state was before.
void GridMapPanel::setCalculating(bool calculating) {
  host_.setOptionsEnabled(!calculating);
  host_.setNavigationEnabled(!calculating);
  for (QWidget* widget : std::initializer_list<QWidget*>{&dock_, calculateButton, cancelButton}) {
    widget->setEnabled(!calculating);
  }
}

// undo reverts only the last change to the factor text; the spacing and resolution edits keep what
// was typed.
void GridMapPanel::cancel() {
  differenceFactorEdit->undo();
  dock_.hide();
}

// Always a Patterson map without the minimum function. The source is the model when the radio says
// so, or when there are no usable reflections but there are atoms.
bool GridMapPanel::calculatePattersonMap() {
  // A bare structure's Patterson map comes from its atoms. The panel's own
  // choices stay as the user left them.
  const bool fromModel =
      fromModelChoice->isChecked() ||
      (!session_.model.reflections.HasUsableReflections() && session_.atoms.count() > 0);
  return calculate(true, false, fromModel);
}

bool GridMapPanel::calculateMap() {
  return calculate(pattersonBox->isChecked(), minimumFunctionBox->isChecked(),
                   fromModelChoice->isChecked());
}

// The factor and spacing are read before anything is disabled, so a ConversionError from
// TextToFloat leaves the panel usable. dMin is read only when calculating from the model;
// otherwise it is 0.
bool GridMapPanel::calculate(bool patterson, bool symmetryMinimum, bool fromModel) {
  MapModel& model = session_.model;
  const float factor = differenceFactor();
  const auto step = static_cast<float>(TextToFloat(spacingEdit->text()));
  const double dMin = fromModel ? TextToFloat(resolutionEdit->text()) : 0;
  // A spacing that is too fine or too coarse for the cell is refused with
  // the reason; the text stays for correction and nothing is calculated.
  if (Status usable = CheckGridStep(model.crystal.cell(), step); !usable) {
    // The message carries the reason returned by CheckGridStep, and the focus goes back to the
    // spacing edit.
    ShowMessage(QStringLiteral("Zelka: %1 ").arg(QString::fromStdString(usable.reason())));
    spacingEdit->setFocus();
    return false;
  }

  // The checks run in this order: difference, Fcalc, Fcalc because the source is the model, then
  // Fobs. So calculatePattersonMap on a bare structure uses Fcalc even while the Fobs radio is
  // checked.
  MapChoice choice;
  choice.coefficient = differenceChoice->isChecked()   ? MapCoefficient::Difference
                       : calculatedChoice->isChecked() ? MapCoefficient::Fcalc
                       : fromModel                     ? MapCoefficient::Fcalc
                                                       : MapCoefficient::Fobs;
  choice.kind = patterson ? MapKind::Patterson : MapKind::Fourier;
  if (symmetryMinimum) choice.minimum = MinimumFunction::Symmetry;

  // The status text is saved so that a failure or Cancel can restore it.
  const QString statusBefore = host_.statusText();
  setCalculating(true);
  host_.setStatusText(QStringLiteral(" FFT CALCULATION... "));
  // The work reads copies and calculates into a result of its own: the window
  // repaints meanwhile, and a Cancel leaves the session as it was.
  const Crystal crystal = model.crystal;
  // When calculating from the model, the reflections start empty and are filled in by the work;
  // otherwise the atom list is empty and unused.
  Reflections reflections = fromModel ? Reflections{} : model.reflections;
  const AtomList atoms = fromModel ? session_.atoms : AtomList{};
  int unique = 0;
  // made starts as a cancellation, so the outcome counts as cancelled if the work never assigns
  // it.
  Result<CalculatedMap> made = Cancellation();
  // The lambda captures by reference and works only on the local copies, made, reflections and
  // unique, which are read after RunInBackground returns. It returns false on cancellation and
  // true otherwise, including when a failure is stored in made.
  const BackgroundOutcome outcome = RunInBackground(
      host_.dialogParent(), QStringLiteral("Calculating the grid map..."),
      [&](const CalcProgress& progress) {
        try {
          // For "Fcalc from model", the reflections are calculated into a fresh model that holds
          // only the crystal, out to dMin, and their unique count is taken straight after.
          if (fromModel) {
            MapModel fromAtoms;
            fromAtoms.crystal = crystal;
            if (Status s = CalcReflectionsFromAtoms(fromAtoms, atoms, dMin, progress); !s) {
              if (s.cancelled()) return false;
              made = Failure{"Fcalc from the atoms: " + s.reason()};
              return true;
            }
            reflections = std::move(fromAtoms.reflections);
            unique = CountUniqueReflections(crystal, reflections);
            if (progress.Cancelled()) return false;
          }
          made = CalculateChosenMap(crystal, reflections, choice, step, factor, progress);
        } catch (const std::bad_alloc&) {
          made = Failure{"not enough memory for the grid map"};
        }
        return !made.cancelled();
      });
  setCalculating(false);
  // Any cancellation or failure leaves the model and session untouched. A message appears only
  // when the run finished with a real failure, never for a cancel.
  if (outcome == BackgroundOutcome::Cancelled || made.cancelled() || !made) {
    // The previous map, if any, stays in place and on screen.
    host_.setStatusText(statusBefore);
    if (outcome == BackgroundOutcome::Finished && !made.cancelled())
      ShowMessage(QStringLiteral("Zelka: %1 ").arg(ReasonText(made.reason())));
    return false;
  }
  // This is the only place the model's map changes, and it happens only after a successful run.
  CommitMap(model, std::move(*made));
  model.grid.fromModel = fromModel;
  // A bare structure keeps the reflections its map was made from: the
  // Fourier sections and later maps use them.
  if (fromModel && !model.reflections.HasUsableReflections()) {
    // The calculated reflections are moved in only when the model has no usable reflections;
    // otherwise loaded data is kept and these are discarded.
    model.reflections = std::move(reflections);
    session_.uniqueReflections = unique;
  }
  // Recording the choice here means the session's map choice changes only together with a new map.
  session_.map = choice;

  host_.mapCalculated();
  // The display switches to grid density and is rescaled with the view's scale setting before the
  // repaint.
  model.display.densityMode = DensityMode::Grid;
  SetDensityScale(model, session_.settings.options.view.scale);
  host_.requestRepaint();
  dock_.hide();
  return true;
}

}  // namespace zelka

/*
 * Drives the pore-size-distribution controls inside an existing dock: it places fixed-position
 * widgets in the dock's content and runs one calculation per click. showPanel() enables the
 * density or hard-sphere choice by whether a map or atoms exist; occupancyChanged() then enables
 * only the fields of the chosen mode. calculate() first reads the fields and asks for a file, then
 * checks that file is writable before running CalculatePoreSizes in the background on copies. A
 * timer mirrors the run's percentage onto the Calculate button during the run. Afterwards it
 * writes the file, records any refined largest cavity and emits poreSizesCalculated. A guard
 * object re-enables the controls and hides the dock however calculate() returns.
 */
#include "ui/pore_size_panel.h"

#include <QComboBox>
#include <QFile>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <optional>
#include <string>

#include "core/pore_sizes.h"
#include "files/c_format.h"
#include "core/session.h"
#include "files/safe_file.h"
#include "ui/background_calculation.h"
#include "ui/file_dialogs.h"
#include "ui/message_boxes.h"
#include "ui/panel_widgets.h"
#include "ui/text_conversion.h"
#include "ui/view_host.h"

namespace zelka {

// Parented to the dock, so this controller is destroyed with it; the dock must already have a
// content widget.
PoreSizePanel::PoreSizePanel(Session& session, ViewHost& host, QDockWidget& dock)
    : QObject(&dock), session_(session), host_(host), dock_(dock) {
  setObjectName(QStringLiteral("poreSizePanel"));
  QWidget* content = dock_.widget();
  heading =
      MakePanelLabel(content, "heading", QStringLiteral("Pore Size Distribution"), 0, 8, 169, true);
  occupiedLabel = MakePanelLabel(content, "occupiedLabel", QStringLiteral("Occupied:"), 6, 32, 150);
  densityChoice = new QRadioButton(QStringLiteral("density at or above level"), content);
  densityChoice->setObjectName(QStringLiteral("densityChoice"));
  densityChoice->setGeometry(6, 50, 160, 20);
  spheresChoice = new QRadioButton(QStringLiteral("atoms' hard spheres"), content);
  spheresChoice->setObjectName(QStringLiteral("spheresChoice"));
  spheresChoice->setGeometry(6, 70, 160, 20);
  // Density is the default mode; showPanel() may switch to spheres when there is no map.
  densityChoice->setChecked(true);
  levelLabel = MakePanelLabel(content, "levelLabel", QStringLiteral("Level (e/A^3)"), 6, 98, 92);
  levelEdit = MakePanelEdit(content, "levelEdit", QStringLiteral("0"), 100, 96, 62, 0);
  radiiLabel = MakePanelLabel(content, "radiiLabel", QStringLiteral("Radii"), 6, 126, 92);
  radiiBox = new QComboBox(content);
  radiiBox->setObjectName(QStringLiteral("radiiBox"));
  radiiBox->addItem(QStringLiteral("UFF sigma/2"));
  radiiBox->addItem(QStringLiteral("Bondi"));
  radiiBox->setGeometry(100, 122, 62, 24);
  probeLabel = MakePanelLabel(content, "probeLabel", QStringLiteral("Probe [A]"), 6, 154, 92);
  probeEdit = MakePanelEdit(content, "probeEdit", QStringLiteral("0"), 100, 152, 62, 0);
  spacingLabel = MakePanelLabel(content, "spacingLabel", QStringLiteral("Grid spacing [A]"), 6, 182, 92);
  spacingEdit = MakePanelEdit(content, "spacingEdit", GeneralText(DefaultSphereGridSpacing), 100,
                              180, 62, 0);
  pointsLabel = MakePanelLabel(content, "pointsLabel", QStringLiteral("Random points"), 6, 210, 92);
  pointsEdit = MakePanelEdit(content, "pointsEdit", QStringLiteral("100000"), 100, 208, 62, 0);
  // Wide enough for the progress caption " Calculation... 100 %".
  calculateButton =
      MakePanelButton(content, "calculateButton", QStringLiteral("Calculate"), 8, 242, 153);
  cancelButton = MakePanelButton(content, "cancelButton", QStringLiteral("Cancel"), 8, 272, 153);
  cavityLabel = MakePanelLabel(content, "cavityLabel", QString(), 6, 302, 160);
  // The minimum size keeps the absolutely placed widgets visible: 169 wide like the heading, and
  // tall enough for the cavity label at y 302.
  content->setMinimumSize(169, 326);

  // Esc undoes the last change of the edit and hides the panel.
  for (QLineEdit* edit : {levelEdit, pointsEdit, probeEdit, spacingEdit}) {
    UndoAndHideOnEscape(edit, &dock_);
  }
  connect(calculateButton, &QPushButton::clicked, this,
          [this] { RunHandler([this] { calculate(); }); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
  // Both buttons emit toggled on one change; occupancyChanged() only reads the current state, so
  // running it twice is harmless.
  for (QRadioButton* radio : {densityChoice, spheresChoice})
    connect(radio, &QRadioButton::toggled, this, [this] { occupancyChanged(); });
  // Sets the initial enabling for the density default: level on, sphere fields off.
  occupancyChanged();
}

void PoreSizePanel::showPanel() {
  const bool haveMap = session_.model.grid.calculated;
  const bool haveAtoms = session_.atoms.count() > 0;
  densityChoice->setEnabled(haveMap);
  spheresChoice->setEnabled(haveAtoms);
  // With atoms but no map, spheres is the only possible mode. Without atoms, density is forced,
  // even when there is no map either and both choices are disabled.
  if (!haveMap && haveAtoms) spheresChoice->setChecked(true);
  if (!haveAtoms) densityChoice->setChecked(true);
  occupancyChanged();
  host_.showPanel(&dock_);
  dock_.activateWindow();
  (spheresChoice->isChecked() ? probeEdit : levelEdit)->setFocus();
}

void PoreSizePanel::occupancyChanged() {
  // The radii, probe and spacing fields apply only to hard spheres, and the level applies only to
  // the density map.
  const bool spheres = spheresChoice->isChecked();
  for (QWidget* widget : std::initializer_list<QWidget*>{radiiBox, probeEdit, spacingEdit})
    widget->setEnabled(spheres);
  levelEdit->setEnabled(!spheres);
}

void PoreSizePanel::setRunning(bool running) {
  // The whole dock, its buttons and the host's options are disabled together while a run is in
  // progress, and re-enabled by the same call with false.
  host_.setOptionsEnabled(!running);
  for (QWidget* widget : std::initializer_list<QWidget*>{calculateButton, cancelButton, &dock_})
    widget->setEnabled(!running);
}

// Only hides the dock; nothing else is reset or stopped.
void PoreSizePanel::cancel() { dock_.hide(); }

void PoreSizePanel::calculate() {
  setRunning(true);
  // However the run ends (also by a conversion error), the panel and the
  // options dialog come back and the panel is hidden.
  struct Restore {
    PoreSizePanel* self;
    ~Restore() {
      self->setRunning(false);
      self->dock_.hide();
    }
  } restore{this};

  // Fields are read before the file dialog, so a text that is not a number ends the run here, with
  // Restore still undoing setRunning.
  PoreSizeRequest request;
  request.spheres = spheresChoice->isChecked();
  // The level is read only in density mode, and the point count in both modes.
  if (!request.spheres) request.sampling.level = static_cast<float>(TextToFloat(levelEdit->text()));
  request.sampling.points = TruncatedInt(TextToFloat(pointsEdit->text()));
  if (request.spheres) {
    request.sphereOptions.radii =
        radiiBox->currentIndex() == 1 ? RadiusTable::Bondi : RadiusTable::UffHalfSigma;
    request.sphereOptions.probe = TextToFloat(probeEdit->text());
    request.sphereOptions.spacing = TextToFloat(spacingEdit->text());
  }

  FileDialogRequest dialog;
  dialog.save = true;
  dialog.title = QStringLiteral("Save PSD to file");
  // A name ending in .psd keeps the original layout; any other is the table.
  dialog.filter = QStringLiteral("Pore-size table (*.txt *.tsv *.dat);;Original layout (*.psd)");
  const QString fileName = RunFileDialog(host_.dialogParent(), dialog);
  // An empty name means the file dialog was dismissed; Restore still hides the panel.
  if (fileName.isEmpty()) return;
  const std::string file = QFile::encodeName(fileName).toStdString();
  // Refused before a long run is made for nothing.
  if (Status writable = CheckWritable(file); !writable) {
    ShowMessage(QStringLiteral("Zelka: Error Saving PSD file!... ") + ReasonText(writable.reason()));
    return;
  }

  // The run reads copies: the window repaints meanwhile and the session's
  // map stays as it is. The button shows the share done.
  MapModel sampled;
  // The crystal is always copied. The map grid is copied only for density mode and the atoms only
  // for hard spheres; the other stays empty.
  sampled.crystal = session_.model.crystal;
  if (!request.spheres) sampled.grid = session_.model.grid;
  const AtomList atoms = request.spheres ? session_.atoms : AtomList{};
  // Written by the progress callback and read by the GUI timer, hence atomic.
  std::atomic<int> percent{0};
  const auto showPercent = [this](int value) {
    calculateButton->setText(QStringLiteral(" Calculation... %1 %").arg(value));
    // Forced repaint, so the caption updates even when events are held back during the run.
    calculateButton->repaint();
  };
  showPercent(0);
  QTimer ticker;
  // Updates the button only when the percentage changes, instead of repainting every 50 ms.
  connect(&ticker, &QTimer::timeout, this, [&] {
    const QString caption = QStringLiteral(" Calculation... %1 %").arg(percent.load());
    if (calculateButton->text() != caption) showPercent(percent.load());
  });
  ticker.start(50);
  // Starts as a cancellation, so a run whose work never executes is treated as cancelled below.
  Result<PoreSizes> sizes = Cancellation();
  const BackgroundOutcome outcome = RunInBackground(
      host_.dialogParent(), QStringLiteral("Calculating the pore sizes..."),
      [&](const CalcProgress& progress) {
        CalcProgress shown = progress;
        // Stores the rounded percentage, for example 0.456 as 46, before passing the share on to
        // the original progress.
        shown.report = [&](double share) {
          percent = static_cast<int>(std::lround(share * 100));
          progress.Report(share);
        };
        sizes = CalculatePoreSizes(sampled, atoms, request, shown);
        return !sizes.cancelled();
      });
  ticker.stop();
  // After a cancel the caption returns to "Calculate" and no file is written.
  if (outcome == BackgroundOutcome::Cancelled || sizes.cancelled()) {
    calculateButton->setText(QStringLiteral("Calculate"));
    return;
  }
  if (!sizes) {
    calculateButton->setText(QStringLiteral("Calculate"));
    ShowMessage(QStringLiteral("Zelka: %1 ").arg(ReasonText(sizes.reason())));
    return;
  }
  showPercent(100);
  // Written only now that the run has finished, and replaced only when complete.
  std::vector<std::string> notes{
      "input: " + session_.settings.lastFile + " (block " + session_.model.crystal.dataName + ")",
      request.spheres
          ? FormatC("settings: hard spheres, radii %s, probe %.3f A, grid %.3f A, points %d",
                    request.sphereOptions.radii == RadiusTable::Bondi ? "bondi" : "uff",
                    request.sphereOptions.probe, request.sphereOptions.spacing,
                    request.sampling.points)
          : FormatC("settings: density level %g e/A^3, the map shown, points %d",
                    request.sampling.level, request.sampling.points)};
  // The notes go only into the table layout, which bins the result by DefaultPoreSizeBin; the
  // original layout writes the result as it is.
  const Status written =
      PoreSizeLayoutOfName(file) == PoreSizeLayout::Original
          ? SavePoreSizes(*sizes, file)
          : SavePoreSizes(DataOf(*sizes, DefaultPoreSizeBin, std::move(notes)), file);
  if (!written) {
    ShowMessage(QStringLiteral("Zelka: Error Saving PSD file!... ") + ReasonText(written.reason()));
    return;
  }
  // "Ok" stays on the button until the next run replaces it with the percentage.
  calculateButton->setText(QStringLiteral("Ok"));
  // The session's largest cavity is replaced only when the run refined one; otherwise the previous
  // value stays.
  if (sizes->largestCavity) {
    session_.figures.largestCavity = sizes->largestCavity;
    cavityLabel->setText(
        QStringLiteral("Largest cavity (refined between grid points): %1 A").arg(FixedText(*sizes->largestCavity, 7, 3)));
    host_.requestRepaint();
  }
  // The file has already been written by now; a run with no empty grid point only adds this
  // warning.
  if (sizes->run.total == 0) {
    ShowMessage(QStringLiteral(
        "Zelka: no empty grid point was reached at this level; the file holds zeros "));
  }
  // Emitted after a successful save, including a run with no empty grid point.
  emit poreSizesCalculated(sizes->run);
}

}  // namespace zelka

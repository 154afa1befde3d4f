/*
 * Provides the "Pores" dock: it runs the hard-sphere pore analysis of the session's atoms and
 * shows the figures as a table, a summary line and a size-distribution chart. It can export them
 * and tint the section picture. analyse() reads the radii choice, probe and spacing, then runs
 * AnalyseFrameworkPores in the background on copies of the model and atoms. A successful run is
 * stored in result_, with its time in seconds_, and showResult() rebuilds the table, summary and
 * chart_. exportResult(), shownOnSection() and paintOver() all read result_ and do nothing without
 * a successful one. forget() drops result_ and the chart when the atoms change.
 */
#include "ui/pore_analysis_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QMainWindow>
#include <QMenu>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QLineSeries>
#include <algorithm>

#include "core/framework_pores.h"
#include "core/session.h"
#include "ui/background_calculation.h"
#include "ui/file_dialogs.h"
#include "ui/message_boxes.h"
#include "ui/pore_size_chart.h"
#include "ui/text_conversion.h"
#include "ui/view_host.h"
#include "view/section_frame.h"

namespace zelka {

namespace {

// The size distribution over the probe-occupiable volume, in its fixed bins.
QWidget* MakeDistributionChart(const PoreAnalysis& a, QWidget* parent) {
  // Plots each bin at its centre, (k + 0.5) * binWidth, as a percentage. `right` becomes the upper
  // edge of the last non-empty bin. With bins of 0.5 A and the last share in bin 9, it is 5.0. The
  // x axis then reaches at least that far, the LCD and 1 A.
  auto* series = new QLineSeries;
  double top = 0, right = 0;
  for (std::size_t k = 0; k < a.sizeDistribution.size(); ++k) {
    const double share = 100 * a.sizeDistribution[k];
    series->append((k + 0.5) * a.binWidth, share);
    top = std::max(top, share);
    if (share > 0) right = (k + 1) * a.binWidth;
  }
  QWidget* view = MakeVolumeChartView(
      series,
      QStringLiteral("Probe-occupiable volume by pore diameter (bins of %1 A)").arg(a.binWidth, 0, 'f', 2),
      QStringLiteral("Pore diameter (A)"), std::max({right, a.lcd, 1.0}), top, parent);
  view->setObjectName(QStringLiteral("poreDistributionChart"));
  view->setMinimumSize(320, 220);
  return view;
}

// Three components, each to four decimals, as used for the LCD, PLD and pocket positions in the
// table.
QString Position(const Vec3d& f) {
  return QStringLiteral("(%1, %2, %3)").arg(f[0], 0, 'f', 4).arg(f[1], 0, 'f', 4).arg(f[2], 0, 'f', 4);
}

}  // namespace

PoreAnalysisPanel::PoreAnalysisPanel(Session& session, ViewHost& host, QMainWindow& window,
                                     QMenu& menu)
    : QDockWidget(QStringLiteral("Pores"), &window), session_(session), host_(host) {
  setObjectName(QStringLiteral("poreAnalysisDock"));
  action = menu.addAction(QStringLiteral("Pores"));
  action->setObjectName(QStringLiteral("poreAnalysisAction"));
  action->setToolTip(QStringLiteral(
      "Pore analysis of the atoms: LCD, PLD, dimension, fractions, surface, pockets"));
  // Enabled afresh each time the menu opens: only with at least one atom and a section on show.
  // The action is not kept in step between openings.
  connect(&menu, &QMenu::aboutToShow, this,
          [this] { action->setEnabled(session_.atoms.count() > 0 && host_.sectionShown()); });
  connect(action, &QAction::triggered, this, [this] { showPanel(); });
  // Docked, then hidden at once; the dock appears only through the menu action and showPanel().
  window.addDockWidget(Qt::RightDockWidgetArea, this);
  hide();
  setWhatsThis(QStringLiteral(
      "The pore analysis of the atoms as hard spheres: largest cavity and pore-limiting "
      "diameters (A), dimension of the channels, void, probe-occupiable and accessible "
      "fractions, accessible surface, isolated pockets and the size distribution; the section "
      "can be shaded by channels and pockets; Export writes what zelka-cli pores writes."));
  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("poreAnalysisContent"));
  layout_ = new QVBoxLayout(content);
  auto* form = new QFormLayout;
  radiiCombo = new QComboBox(content);
  radiiCombo->setObjectName(QStringLiteral("poreRadiiCombo"));
  radiiCombo->addItems({QStringLiteral("UFF (sigma / 2)"), QStringLiteral("Bondi")});
  radiiCombo->setToolTip(QStringLiteral("Radii of the atoms' hard spheres"));
  probeEdit = new QLineEdit(FloatText(static_cast<float>(NitrogenProbeRadius)), content);
  probeEdit->setObjectName(QStringLiteral("poreProbeEdit"));
  probeEdit->setToolTip(QStringLiteral("Probe radius; 1.657 for N2 [A]"));
  spacingEdit = new QLineEdit(FloatText(0.2f), content);
  spacingEdit->setObjectName(QStringLiteral("poreSpacingEdit"));
  spacingEdit->setToolTip(QStringLiteral(
      "Grid spacing of the analysis; the largest cavity is refined off the grid [A]"));
  form->addRow(QStringLiteral("Radii"), radiiCombo);
  form->addRow(QStringLiteral("Probe radius [A]"), probeEdit);
  form->addRow(QStringLiteral("Grid spacing [A]"), spacingEdit);
  layout_->addLayout(form);
  auto* buttons = new QHBoxLayout;
  analyseButton = new QPushButton(QStringLiteral("Analyse"), content);
  analyseButton->setObjectName(QStringLiteral("poreAnalyseButton"));
  exportButton = new QPushButton(QStringLiteral("Export..."), content);
  exportButton->setObjectName(QStringLiteral("poreExportButton"));
  exportButton->setToolTip(QStringLiteral(
      "Write the figures as zelka-cli pores does: a JSON line (.json) or a CSV table"));
  // Stays disabled until showResult() has a successful result to write; forget() disables it
  // again.
  exportButton->setEnabled(false);
  buttons->addWidget(analyseButton);
  buttons->addWidget(exportButton);
  layout_->addLayout(buttons);
  shadeCheck = new QCheckBox(QStringLiteral("Shade the section: channels blue, pockets orange"),
                             content);
  shadeCheck->setObjectName(QStringLiteral("poreShadeCheck"));
  shadeCheck->setToolTip(QStringLiteral(
      "Tint where the probe reaches: channels through the crystal in blue, isolated pockets in "
      "orange; the largest cavity's sphere outlined in green, the pore-limiting point marked"));
  // On by default, so a finished analysis tints the section as soon as the dock is visible.
  shadeCheck->setChecked(true);
  layout_->addWidget(shadeCheck);
  table = new QTableWidget(0, 2, content);
  table->setObjectName(QStringLiteral("poreResultTable"));
  table->setHorizontalHeaderLabels({QStringLiteral("Figure"), QStringLiteral("Value")});
  table->verticalHeader()->hide();
  // Read-only table; showResult() replaces all its rows on each analysis.
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->horizontalHeader()->setStretchLastSection(true);
  layout_->addWidget(table);
  summary = new QLabel(content);
  summary->setObjectName(QStringLiteral("poreSummary"));
  summary->setWordWrap(true);
  layout_->addWidget(summary);
  setWidget(content);

  // The bool from analyse() is discarded here; failure and cancellation are already reported
  // inside it.
  connect(analyseButton, &QPushButton::clicked, this, [this] { RunHandler([this] { analyse(); }); });
  connect(exportButton, &QPushButton::clicked, this, [this] { exportResult(); });
  // Only a repaint is needed, because shownOnSection() reads the check box each time the section
  // is painted.
  connect(shadeCheck, &QCheckBox::toggled, this, [this] { host_.requestRepaint(); });
}

void PoreAnalysisPanel::showPanel() {
  show();
  raise();
}

void PoreAnalysisPanel::forget() {
  // `had` tells whether a result existed, so the "atoms have changed" note appears only when
  // something was actually dropped; otherwise the summary is just cleared.
  const bool had = result_.has_value();
  result_.reset();
  table->setRowCount(0);
  if (had)
    summary->setText(QStringLiteral(
        "The atoms have changed: the result of the analysis is gone. Analyse again for the "
        "figures."));
  else
    summary->clear();
  exportButton->setEnabled(false);
  // Deleting the chart removes it from the layout; the null keeps later deletes in showResult()
  // and forget() harmless.
  delete chart_;
  chart_ = nullptr;
}

bool PoreAnalysisPanel::analyse() {
  PoreAnalysisOptions options;
  // Index 1 is Bondi; any other index, including the first item, gives the UFF table.
  options.radii.table = radiiCombo->currentIndex() == 1 ? RadiusTable::Bondi : RadiusTable::UffHalfSigma;
  options.probeRadius = TextToFloat(probeEdit->text());
  options.spacing = TextToFloat(spacingEdit->text());
  options.keepSpace = true;
  // Worked on copies: the window goes on showing the structure meanwhile.
  const MapModel model = session_.model;
  const AtomList atoms = session_.atoms;
  // Stays empty if the background work never runs, a case the check below treats like a cancel.
  std::optional<Result<PoreAnalysis>> made;
  // The time covers the whole background run and is kept only when the run succeeds.
  QElapsedTimer clock;
  clock.start();
  const BackgroundOutcome outcome =
      RunInBackground(host_.dialogParent(), QStringLiteral("Analysing the pores..."),
                      [&](const CalcProgress& progress) {
                        made = AnalyseFrameworkPores(model, atoms, options, &progress);
                        // The work reports false when the analysis itself was cancelled, so the
                        // background run ends as cancelled too.
                        return !made->cancelled();
                      });
  // On a cancel or a failure the previous result_, table and chart stay as they were.
  if (outcome == BackgroundOutcome::Cancelled || !made || made->cancelled()) return false;
  if (!*made) {
    ShowMessage(QStringLiteral("Zelka: pore analysis: %1 ").arg(QString::fromStdString(made->reason())));
    return false;
  }
  seconds_ = clock.elapsed() / 1000.0;
  result_ = std::move(*made);
  showResult();
  host_.requestRepaint();
  return true;
}

void PoreAnalysisPanel::showResult() {
  // Requires result_ to hold a successful analysis, since it is dereferenced twice; only analyse()
  // calls this, after that check.
  const PoreAnalysis& a = **result_;
  struct Row {
    QString name, value;
  };
  std::vector<Row> rows = {
      {QStringLiteral("Largest cavity diameter (LCD)"),
       QStringLiteral("%1 A at %2").arg(a.lcd, 0, 'f', 3).arg(Position(a.lcdFraction))},
      {QStringLiteral("Pore-limiting diameter (PLD)"),
       QStringLiteral("%1 A at %2").arg(a.pld, 0, 'f', 3).arg(Position(a.pldFraction))},
      {QStringLiteral("Dimension"), QString::number(a.dimension)},
      {QStringLiteral("Void fraction (point probe)"), QString::number(a.voidFraction, 'f', 4)},
      {QStringLiteral("Probe-occupiable fraction"), QString::number(a.probeOccupiableFraction, 'f', 4)},
      {QStringLiteral("Accessible fraction"), QString::number(a.accessibleFraction, 'f', 4)},
      {QStringLiteral("Accessible surface"),
       QStringLiteral("%1 A^2 per cell, %2 m^2/g, %3 m^2/cm^3")
           .arg(a.surfaceArea, 0, 'f', 2)
           .arg(a.surfaceAreaPerGram, 0, 'f', 2)
           .arg(a.surfaceAreaPerVolume, 0, 'f', 2)},
      {QStringLiteral("Isolated pockets"), QString::number(a.pockets.size())},
  };
  // After the eight fixed rows come one row per isolated pocket, numbered from 1 to match the
  // pocket count shown above.
  for (std::size_t k = 0; k < a.pockets.size(); ++k) {
    const IsolatedPocket& p = a.pockets[k];
    rows.push_back({QStringLiteral("Pocket %1").arg(k + 1),
                    QStringLiteral("%1 A^3, sphere %2 A at %3")
                        .arg(p.volume, 0, 'f', 2)
                        .arg(p.diameter, 0, 'f', 3)
                        .arg(Position(p.fraction))});
  }
  table->setRowCount(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    table->setItem(static_cast<int>(r), 0, new QTableWidgetItem(rows[r].name));
    table->setItem(static_cast<int>(r), 1, new QTableWidgetItem(rows[r].value));
  }
  table->resizeColumnsToContents();
  summary->setText(QStringLiteral("Probe radius %1 A, grid %2 x %3 x %4, %5 s")
                       .arg(a.probeRadius, 0, 'f', 3)
                       .arg(a.grid[0])
                       .arg(a.grid[1])
                       .arg(a.grid[2])
                       .arg(seconds_, 0, 'f', 2));
  // The old chart is deleted before the new one is added, so repeated analyses do not stack
  // charts; the new one goes to the bottom of the dock's layout.
  delete chart_;
  chart_ = MakeDistributionChart(a, widget());
  layout_->addWidget(chart_);
  exportButton->setEnabled(true);
}

void PoreAnalysisPanel::exportResult() {
  // Silently does nothing without a successful result; the disabled button normally prevents
  // reaching this.
  if (!result_ || !*result_) return;
  FileDialogRequest request;
  request.save = true;
  request.title = QStringLiteral("Export Pore Analysis");
  request.defaultExtension = QStringLiteral("json");
  const QFileInfo document(DocumentPath());
  // Suggests "<base>_pores.json" beside the open document: for "/data/x.cif", "x_pores.json" in
  // "/data". Without a base name it suggests "pores.json" in the dialog's own directory.
  request.fileName = document.completeBaseName().isEmpty()
                         ? QStringLiteral("pores.json")
                         : document.completeBaseName() + QStringLiteral("_pores.json");
  if (!document.fileName().isEmpty()) request.directory = document.absolutePath();
  request.filter = QStringLiteral("JSON line (*.json);;CSV table (*.csv)");
  const QString name = RunFileDialog(host_.dialogParent(), request);
  // An empty name means the file dialog was cancelled.
  if (name.isEmpty()) return;
  // Names the source in the export: the document's absolute path, or the crystal's data name when
  // there is no document. Both it and the target name are converted with QFile::encodeName.
  const std::string file = QFile::encodeName(
      document.fileName().isEmpty() ? QString::fromStdString(session_.model.crystal.dataName)
                                    : document.absoluteFilePath()).toStdString();
  const Status saved = SavePoreAnalysis(QFile::encodeName(name).toStdString(), file, *result_, seconds_);
  // Only a failed save is reported; success is silent.
  if (!saved) ShowErrorBox(QString::fromStdString(saved.reason()));
}

const PoreAnalysis* PoreAnalysisPanel::shownOnSection() const {
  // Null when there is no result, the analysis failed, the shading is off or the dock is hidden;
  // paintOver() then draws nothing.
  if (!result_ || !*result_ || !shadeCheck->isChecked() || !isVisible()) return nullptr;
  return &**result_;
}

void PoreAnalysisPanel::paintOver(QImage& picture) const {
  const PoreAnalysis* shown = shownOnSection();
  // A null picture is left untouched, so no painter is opened on it.
  if (shown == nullptr || picture.isNull()) return;
  // The figure is rebuilt from the session's model for this picture's size on every paint; nothing
  // is cached between repaints.
  const PoreFigure figure = BuildPoreFigure(session_.model, *shown, picture.size(), 1);
  QPainter painter(&picture);
  PaintPoreShading(painter, figure, picture.size());
  PaintPoreMarks(painter, figure);
}

}  // namespace zelka

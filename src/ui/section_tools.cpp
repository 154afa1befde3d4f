#include "ui/section_tools.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include "calc/map_peaks.h"
#include "core/structure_loading.h"
#include "files/cif_loading.h"
#include "model/element_symbol.h"
#include "files/reflection_consistency.h"
#include "model/atom_list.h"
#include "model/result.h"
#include "ui/data_choice_panel.h"
#include "ui/grid_map_panel.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/peak_list_panel.h"
#include "ui/plane_dialog.h"
#include "ui/pore_size_panel.h"
#include "ui/pore_size_chart.h"
#include "view/section_plane.h"

namespace zelka {


SectionTools::SectionTools(MainWindow& window) : QObject(&window), window_(window) {
  setObjectName(QStringLiteral("SectionTools"));
  planeAction = window.calculateMenu->addAction(QStringLiteral("Plane..."));
  planeAction->setObjectName(QStringLiteral("PlaneAction"));
  peaksAction = window.calculateMenu->addAction(QStringLiteral("Peaks"));
  peaksAction->setObjectName(QStringLiteral("PeaksAction"));
  connect(planeAction, &QAction::triggered, this, [this] { ShowPlaneDialog(); });
  connect(peaksAction, &QAction::triggered, this, [this] { ShowPeaks(); });
  connect(window.calculateMenu, &QMenu::aboutToShow, this, [this] {
    planeAction->setEnabled(window_.navigationPanel->isEnabled());
    peaksAction->setEnabled(window_.model().grid.HoldsMap());
  });

  peakDock = new QDockWidget(QStringLiteral("Peaks"), &window);
  peakDock->setObjectName(QStringLiteral("PeakDock"));
  peakList = new PeakListPanel(peakDock);
  peakDock->setWidget(peakList);
  window.addDockWidget(Qt::RightDockWidgetArea, peakDock);
  peakDock->hide();
  connect(peakList, &PeakListPanel::searchRequested, this, [this](int) { ShowPeaks(); });
  connect(peakList, &PeakListPanel::centreRequested, this, &SectionTools::CentreOn);
  connect(peakList, &PeakListPanel::insertRequested, this, &SectionTools::InsertAtomAt);

  poreSizePlotDock = new QDockWidget(QStringLiteral("Pore sizes"), &window);
  poreSizePlotDock->setObjectName(QStringLiteral("PoreSizePlotDock"));
  window.addDockWidget(Qt::BottomDockWidgetArea, poreSizePlotDock);
  poreSizePlotDock->hide();
  connect(window.poreSizePanel, &PoreSizePanel::poreSizesCalculated, this,
          &SectionTools::ShowPoreSizes);
}

void SectionTools::TakeStartOptions(QStringList& arguments) {
  const int at = arguments.indexOf(QStringLiteral("--plane-atoms"));
  if (at < 0 || at + 1 >= arguments.size()) return;
  startPlaneAtoms_ = arguments.at(at + 1);
  arguments.remove(at, 2);
}

void SectionTools::RunStartOptions() {
  if (startPlaneAtoms_.isEmpty() || !window_.dataChoiceDock->isVisible()) return;
  window_.dataChoice->loadButton->click();
  if (window_.model().reflections.HasUsableReflections())
    window_.gridMapPanel->calculateButton->click();
  PlaneRequest request;
  for (const QString& label : startPlaneAtoms_.split(QLatin1Char(',')))
    request.atoms.push_back(label.trimmed().toStdString());
  ShowPlane(request);
}

void SectionTools::ShowPlaneDialog() {
  if (!window_.navigationPanel->isEnabled()) return;
  MakePlaneDialog()->exec();
  window_.mouseState = MouseState::IgnoreNextRelease;
}

std::unique_ptr<PlaneDialog> SectionTools::MakePlaneDialog() {
  QStringList labels;
  for (const AtomSite& site : window_.atoms().sites) labels << QString::fromStdString(site.label);
  auto dialog = std::make_unique<PlaneDialog>(labels, &window_);
  dialog->lay = [this](const PlaneRequest& request) { return LayPlane(request); };
  return dialog;
}

bool SectionTools::ShowPlane(const PlaneRequest& request) {
  const QString reason = LayPlane(request);
  if (!reason.isEmpty()) window_.setStatusText(QStringLiteral(" ") + reason);
  return reason.isEmpty();
}

QString SectionTools::LayPlane(const PlaneRequest& request) {
  MapModel& model = window_.model();
  const auto placed = ApplyPlaneRequest(request, model, window_.atoms());
  if (!placed.ok()) return QString::fromStdString(placed.reason());
  // The cursor cross goes to the centre of the atoms or the point.
  window_.cursorX = static_cast<int>(model.frame.anchorX);
  window_.cursorY = static_cast<int>(model.frame.anchorY);
  window_.requestRepaint();
  return {};
}

void SectionTools::ShowPeaks() {
  const MapModel& model = window_.model();
  if (!model.grid.HoldsMap()) {
    peakList->clear();
    window_.setStatusText(QStringLiteral(" No grid map: calculate one first (Calculate, Grid Map)"));
    return;
  }
  PeakSearchOptions options;
  options.count = peakList->countBox->value();
  peakList->showPeaks(FindMapPeaks(model, window_.atoms(), options));
  peakDock->show();
  peakDock->raise();
}

void SectionTools::CentreOn(double x, double y, double z) {
  MapModel& model = window_.model();
  CentreSectionOn(model, {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
  window_.cursorX = static_cast<int>(model.frame.anchorX);
  window_.cursorY = static_cast<int>(model.frame.anchorY);
  window_.requestRepaint();
}

void SectionTools::InsertAtomAt(double x, double y, double z, const QString& name) {
  AtomSite site;
  site.label = name.toStdString();
  site.typeSymbol = TypeSymbolFromLabel(site.label);
  site.x = static_cast<float>(x);
  site.y = static_cast<float>(y);
  site.z = static_cast<float>(z);
  AtomList& atoms = window_.atoms();
  AppendSite(atoms, site);
  atoms.unsaved = 1;
  window_.atomsOverlayAction->setEnabled(true);
  window_.atomsOverlayAction->setChecked(true);
  window_.requestRepaint();
  window_.setStatusText(QStringLiteral(" Atom %1 inserted at %2 %3 %4")
                            .arg(name)
                            .arg(x, 0, 'f', 5)
                            .arg(y, 0, 'f', 5)
                            .arg(z, 0, 'f', 5));
}

void SectionTools::ShowPoreSizes(const PoreSizeResult& run) {
  QWidget* old = poreSizePlotDock->widget();
  poreSizePlotDock->setWidget(MakePoreSizeChart(run, poreSizePlotDock));
  delete old;
  poreSizePlotDock->show();
  poreSizePlotDock->raise();
}

QString SectionTools::CheckAgainstModel(const CifReader& reader, const QString& reflectionsName,
                                        const QString& structureName) const {
  return ReasonText(ConsistencyWarning(StatedByModel(window_.model()),
                                       QFile::encodeName(structureName).toStdString(),
                                       StatedByBlock(reader),
                                       QFile::encodeName(reflectionsName).toStdString()));
}

bool SectionTools::LoadReflectionsFrom(const QString& path, const QString& structureName,
                                       std::vector<std::string>& warnings) {
  const Result<ReflectionsLoaded> loaded =
      LoadSessionReflections(window_.session(), QFile::encodeName(path).toStdString(),
                             QFile::encodeName(structureName).toStdString());
  if (!loaded) {
    ShowFailure(QStringLiteral("Reading CIF"), loaded.reason());
    return false;
  }
  if (!loaded->differs.empty()) ShowMessage(QStringLiteral("Zelka: ") + ReasonText(loaded->differs));
  warnings.insert(warnings.end(), loaded->warnings.begin(), loaded->warnings.end());
  return true;
}

}  // namespace zelka

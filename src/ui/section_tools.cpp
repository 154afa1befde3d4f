/*
 * Connects the "Plane..." and "Peaks" commands of the Calculate menu, a peak-list dock and a
 * pore-size dock to the shared Session and the ViewHost. The constructor adds the actions, builds
 * both docks hidden, and routes the peak panel's signals back into this object's methods. The
 * commands read or change the session's model and atoms, then ask host_ for a cursor move, a
 * repaint or a status line. LayPlane is the single route by which both the plane dialog and
 * ShowPlane place a plane. Reflection loading and the consistency check hand their work to
 * file-level functions and only report the outcome.
 */
#include "ui/section_tools.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QWidget>

#include "calc/map_peaks.h"
#include "core/structure_loading.h"
#include "files/cif_loading.h"
#include "model/element_symbol.h"
#include "files/reflection_consistency.h"
#include "model/atom_list.h"
#include "model/result.h"
#include "ui/message_boxes.h"
#include "ui/option_tips.h"
#include "ui/peak_list_panel.h"
#include "ui/plane_dialog.h"
#include "ui/pore_size_chart.h"
#include "ui/view_host.h"
#include "view/section_plane.h"

namespace zelka {


SectionTools::SectionTools(Session& session, ViewHost& host, QMainWindow& window,
                           QMenu& calculateMenu)
    : QObject(&window), session_(session), host_(host) {
  // The object names give the actions and docks stable names to be found by;
  // QMainWindow::saveState needs one on each dock to restore its place.
  setObjectName(QStringLiteral("SectionTools"));
  planeAction = calculateMenu.addAction(QStringLiteral("Plane..."));
  planeAction->setObjectName(QStringLiteral("PlaneAction"));
  peaksAction = calculateMenu.addAction(QStringLiteral("Peaks"));
  peaksAction->setObjectName(QStringLiteral("PeaksAction"));
  connect(planeAction, &QAction::triggered, this, [this] { ShowPlaneDialog(); });
  connect(peaksAction, &QAction::triggered, this, [this] { ShowPeaks(); });
  // Enabled state is worked out each time the menu opens. A plane needs a section on screen and a
  // peak search needs a grid map; ShowPlaneDialog and ShowPeaks check the same conditions again.
  connect(&calculateMenu, &QMenu::aboutToShow, this, [this] {
    planeAction->setEnabled(host_.sectionShown());
    peaksAction->setEnabled(session_.model.grid.HoldsMap());
  });

  peakDock = new QDockWidget(QStringLiteral("Peaks"), &window);
  peakDock->setObjectName(QStringLiteral("PeakDock"));
  peakList = new PeakListPanel(peakDock);
  peakDock->setWidget(peakList);
  // The dock starts closed, so PeakSites gives no sites until ShowPeaks opens it.
  window.addDockWidget(Qt::RightDockWidgetArea, peakDock);
  peakDock->hide();
  // The section shows the Q labels only while the list is open.
  // Queued: a closing window hides its docks while it is taken down.
  connect(
      peakDock->toggleViewAction(), &QAction::toggled, this,
      [this, &window] {
        // Only a repaint is asked for; PeakSites reads the dock's visibility while the section is
        // drawn, so the Q labels follow the dock.
        if (window.isVisible() && host_.sectionShown()) host_.requestRepaint();
      },
      Qt::QueuedConnection);
  // The int of searchRequested is dropped: ShowPeaks reads the count from the panel's spin box
  // itself.
  connect(peakList, &PeakListPanel::searchRequested, this, [this](int) { ShowPeaks(); });
  connect(peakList, &PeakListPanel::centreRequested, this, &SectionTools::CentreOn);
  connect(peakList, &PeakListPanel::insertRequested, this, &SectionTools::InsertAtomAt);

  poreSizePlotDock = new QDockWidget(QStringLiteral("Pore sizes"), &window);
  poreSizePlotDock->setObjectName(QStringLiteral("PoreSizePlotDock"));
  window.addDockWidget(Qt::BottomDockWidgetArea, poreSizePlotDock);
  poreSizePlotDock->hide();
}

void SectionTools::ShowPlaneDialog() {
  if (!host_.sectionShown()) return;
  // The dialog is a temporary owned by the unique_ptr, destroyed as soon as exec returns.
  MakePlaneDialog()->exec();
  host_.ignoreNextRelease();
}

std::unique_ptr<PlaneDialog> SectionTools::MakePlaneDialog() {
  QStringList labels;
  for (const AtomSite& site : session_.atoms.sites) labels << QString::fromStdString(site.label);
  auto dialog = std::make_unique<PlaneDialog>(labels, host_.dialogParent());
  // The dialog calls lay with its request. The lambda captures this, so the dialog must not
  // outlive this object.
  dialog->lay = [this](const PlaneRequest& request) { return LayPlane(request); };
  ApplyOptionTips(dialog.get());
  return dialog;
}

bool SectionTools::ShowPlane(const PlaneRequest& request) {
  const QString reason = LayPlane(request);
  // The leading space matches the other status texts written through host_.
  if (!reason.isEmpty()) host_.setStatusText(QStringLiteral(" ") + reason);
  return reason.isEmpty();
}

QString SectionTools::LayPlane(const PlaneRequest& request) {
  MapModel& model = session_.model;
  const auto placed = ApplyPlaneRequest(request, model, session_.atoms);
  if (!placed.ok()) return QString::fromStdString(placed.reason());
  // The cursor cross goes to the centre of the atoms or the point.
  host_.placeCursor(static_cast<int>(model.frame.anchorX), static_cast<int>(model.frame.anchorY));
  host_.requestRepaint();
  return {};
}

void SectionTools::ShowPeaks() {
  const MapModel& model = session_.model;
  if (!model.grid.HoldsMap()) {
    // The list is cleared so that peaks of an earlier map do not stay listed when no map is held.
    peakList->clear();
    host_.setStatusText(QStringLiteral(" No grid map: calculate one first (Calculate, Grid Map)"));
    return;
  }
  PeakSearchOptions options;
  options.count = peakList->countBox->value();
  peakList->showPeaks(FindMapPeaks(model, session_.atoms, options));
  peakDock->show();
  peakDock->raise();
  host_.requestRepaint();  // the Q labels of the list appear on the section
}

// Only rows whose name starts with 'Q' and that have a position become sites. For example, row
// "Q3" at (0.25, 0.5, 0.125) gives a site "Q3" with those coordinates as floats; a row with
// another name or no position is skipped.
AtomList SectionTools::PeakSites() const {
  AtomList sites;
  if (!peakDock->isVisible()) return sites;
  for (int row = 0; row < peakList->table->rowCount(); ++row) {
    const QString name = peakList->rowName(row);
    const auto position = peakList->position(row);
    if (!name.startsWith(QLatin1Char('Q')) || !position) continue;
    AtomSite site;
    site.label = name.toStdString();
    site.x = static_cast<float>((*position)[0]);
    site.y = static_cast<float>((*position)[1]);
    site.z = static_cast<float>((*position)[2]);
    sites.sites.push_back(site);
  }
  return sites;
}

void SectionTools::CentreOn(double x, double y, double z) {
  MapModel& model = session_.model;
  // The frame is moved onto the point, and then the cross follows the new anchor just as in
  // LayPlane.
  CentreSectionOn(model, {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
  host_.placeCursor(static_cast<int>(model.frame.anchorX), static_cast<int>(model.frame.anchorY));
  host_.requestRepaint();
}

void SectionTools::InsertAtomAt(double x, double y, double z, const QString& name) {
  AtomSite site;
  site.label = name.toStdString();
  // The element symbol is derived from the name given, so the name decides the atom's type.
  site.typeSymbol = TypeSymbolFromLabel(site.label);
  site.x = static_cast<float>(x);
  site.y = static_cast<float>(y);
  site.z = static_cast<float>(z);
  AtomList& atoms = session_.atoms;
  session_.history.Insert(atoms, site);
  // The atom overlay is switched on so the inserted atom is visible at once.
  host_.showOverlay(Overlay::Atoms);
  host_.requestRepaint();
  // Coordinates are written with five decimals, so 0.25 appears as "0.25000".
  host_.setStatusText(QStringLiteral(" Atom %1 inserted at %2 %3 %4")
                            .arg(name)
                            .arg(x, 0, 'f', 5)
                            .arg(y, 0, 'f', 5)
                            .arg(z, 0, 'f', 5));
}

void SectionTools::ForgetStructure() {
  peakList->clear();
  // The chart is deleted and the dock left empty, so a later ShowPoreSizes starts from no chart.
  delete poreSizePlotDock->widget();
  poreSizePlotDock->setWidget(nullptr);
  poreSizePlotDock->hide();
  // Emitted last, after the peak list and the chart are gone.
  emit structureForgotten();
}

void SectionTools::ShowPoreSizes(const PoreSizeResult& run) {
  QWidget* old = poreSizePlotDock->widget();
  // The new chart is installed before the old one is deleted. When there was no chart, old is null
  // and the delete does nothing.
  poreSizePlotDock->setWidget(MakePoreSizeChart(run, poreSizePlotDock));
  delete old;
  poreSizePlotDock->show();
  poreSizePlotDock->raise();
}

QString SectionTools::CheckAgainstModel(const CifReader& reader, const QString& reflectionsName,
                                        const QString& structureName) const {
  // Compares what the model states with what the block states. File names are passed in the local
  // 8-bit encoding used for paths.
  return ReasonText(ConsistencyWarning(StatedByModel(session_.model),
                                       QFile::encodeName(structureName).toStdString(),
                                       StatedByBlock(reader),
                                       QFile::encodeName(reflectionsName).toStdString()));
}

bool SectionTools::LoadReflectionsFrom(const QString& path, const QString& structureName,
                                       std::vector<std::string>& warnings) {
  const Result<ReflectionsLoaded> loaded =
      LoadSessionReflections(session_, QFile::encodeName(path).toStdString(),
                             QFile::encodeName(structureName).toStdString());
  // On failure the box is shown and `warnings` is left as it was.
  if (!loaded) {
    ShowFailure(QStringLiteral("Reading CIF"), loaded.reason());
    return false;
  }
  // A difference from the model is reported, but the load still counts as done.
  if (!loaded->differs.empty()) ShowMessage(QStringLiteral("Zelka: ") + ReasonText(loaded->differs));
  // Appended rather than replaced, so a caller can collect warnings over several loads.
  warnings.insert(warnings.end(), loaded->warnings.begin(), loaded->warnings.end());
  return true;
}

}  // namespace zelka

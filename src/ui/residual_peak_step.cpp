/*
 * Performs the residual-density step from a menu action. It computes R1 and wR2, drives the grid
 * map panel to a difference map, lists that map's peaks and lays the section through the largest Q
 * peak and two atoms near it. The action's enabled state is set again each time the menu opens,
 * from whether a section is shown and whether possible() holds. run() works the grid map panel's
 * widgets the way a user would (show, choose difference, calculate) and stops at the first step
 * that fails. Whatever was made before that step stays.
 */
#include "ui/residual_peak_step.h"

#include <QAction>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>
#include <array>
#include <vector>

#include "calc/atom_phasing.h"
#include "calc/lattice.h"
#include "calc/plane_geometry.h"
#include "core/session.h"
#include "ui/grid_map_panel.h"
#include "ui/peak_list_panel.h"
#include "ui/section_tools.h"
#include "ui/text_conversion.h"
#include "ui/view_host.h"
#include "view/section_plane.h"

namespace zelka {

namespace {

// Atoms nearer than this to a peak are the peak's own atom, not a direction.
constexpr double OwnAtomDistance = 0.5;

}  // namespace

// The menu is the QObject parent, so this object is destroyed with the menu.
ResidualPeakStep::ResidualPeakStep(Session& session, ViewHost& host, QMenu& menu,
                                   GridMapPanel& gridMap, SectionTools& tools)
    : QObject(&menu), session_(session), host_(host), gridMap_(gridMap), tools_(tools) {
  setObjectName(QStringLiteral("residualPeakStep"));
  action = menu.addAction(QStringLiteral("Difference Map at Largest Peak"));
  action->setObjectName(QStringLiteral("residualPeakAction"));
  action->setToolTip(QStringLiteral(
      "R1 and wR2 in the status line, the difference map (e/A^3) with its peak list, and the "
      "section through the largest peak and its two nearest atoms"));
  action->setEnabled(false);
  // The action starts disabled and is re-checked on every aboutToShow, because the session's data
  // can change between two openings of the menu.
  connect(&menu, &QMenu::aboutToShow, this,
          [this] { action->setEnabled(host_.sectionShown() && possible()); });
  connect(action, &QAction::triggered, this, [this] { RunHandler([this] { run(); }); });
}

bool ResidualPeakStep::hasRefinementData() const {
  return HasIntensitiesToCompare(session_.model, session_.atoms);
}

// Any one of three sources is enough: the refinement's intensities, phases computed from the
// atoms, or reflections that hold Fobs, Fcalc and phases together.
bool ResidualPeakStep::possible() const {
  const MapModel& model = session_.model;
  return hasRefinementData() || CanPhaseFromAtoms(model, session_.atoms) ||
         (model.reflections.HasFobs() && model.reflections.HasFcalc() &&
          model.reflections.HasPhases());
}

bool ResidualPeakStep::run() {
  if (!host_.sectionShown() || !possible()) return false;
  // The figures are computed before the panel changes anything. A failure here does not stop the
  // map; it only leaves the stored R1 and wR2 as they were.
  const Result<RefinementStatistics> agreement = AgreementOfModel(session_.model, session_.atoms);
  // The panel phases observed data from the atoms (the refinement's
  // coefficients for its intensities) and offers the difference map.
  gridMap_.showPanel();
  // showPanel() has just set which map choices are enabled, so a disabled difference choice means
  // this data cannot give that map.
  if (!gridMap_.differenceChoice->isEnabled()) {
    host_.setStatusText(QStringLiteral(" No difference map: the data lack Fobs or Fcalc"));
    return false;
  }
  gridMap_.differenceChoice->setChecked(true);
  gridMap_.pattersonToggled();
  if (!gridMap_.calculateMap()) return false;
  if (agreement) {
    // The figures are stored only after the map was calculated, so a failed map leaves the earlier
    // R1 and wR2 in place.
    session_.figures.r1 = agreement->r1;
    session_.figures.wr2 = agreement->wr2;
  }
  tools_.ShowPeaks();
  const PeakListPanel& peaks = *tools_.peakList;
  // The top row counts as the largest peak only if its name starts with Q. An empty table, or any
  // other top row, ends the step with just a repaint.
  if (peaks.table->rowCount() == 0 || !peaks.rowName(0).startsWith(QLatin1Char('Q'))) {
    host_.requestRepaint();
    return false;
  }
  const std::optional<Vec3d> largest = peaks.position(0);
  layPlaneThrough((*largest)[0], (*largest)[1], (*largest)[2]);
  return true;
}

void ResidualPeakStep::layPlaneThrough(double x, double y, double z) {
  MapModel& model = session_.model;
  const Vec3d peak{x, y, z};
  // Distances need a usable cell; without one, the step only centres the view on the peak.
  if (IsCellUsable(model.crystal.cell())) {
    const Lattice lattice(model.crystal.cell());
    const std::vector<SymOp>& ops = model.crystal.symOps;
    std::vector<std::pair<double, Vec3d>> near;
    for (const AtomSite& site : session_.atoms.sites) {
      // For each site, the symmetry copy nearest the peak is used. A copy 0.3 A away is taken as
      // the peak's own atom and skipped, while one 1.4 A away is kept.
      const SymmetryCopy copy = NearestCopy(lattice, ops, {site.x, site.y, site.z}, peak);
      if (copy.distance > OwnAtomDistance) near.emplace_back(copy.distance, copy.position);
    }
    std::sort(near.begin(), near.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // The nearest atom and the next one not on a line with the two.
    for (std::size_t j = 1; j < near.size() && j < 6; ++j) {
      const Result<PlaneChoice> plane =
          PlaneThroughSites(lattice, ops, std::array<Vec3d, 3>{peak, near[0].second, near[j].second});
      if (!plane) continue;
      ShowPlane(model, *plane);
      break;
    }
  }
  // The peak in the middle of the picture, under the cursor.
  tools_.CentreOn(x, y, z);
}

}  // namespace zelka

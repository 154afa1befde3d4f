/*
 * Adds a checkable "Measure" action to a menu and, while it is checked, turns each left press on
 * the section view into a pick of the closest drawn atom or peak. Up to three picks are kept: the
 * second appends a distance line to the MeasurementDock and the third appends the distance from
 * the second to the third and the angle at the second. The status line, through ViewHost, asks for
 * the next pick. Toggling the action or calling forgetPicks empties the picks but leaves the
 * dock's lines. The tool and its dock are parented to the window, so Qt deletes them with it.
 */
#include "ui/measure_tool.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>

#include "calc/lattice.h"
#include "core/session.h"
#include "ui/measurement_dock.h"
#include "ui/section_tools.h"
#include "ui/view_host.h"
#include "view/copy_snap.h"

namespace zelka {

namespace {

// Converts the std::string labels and result lines from the calculation code; fromStdString reads
// them as UTF-8.
QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

MeasureTool::MeasureTool(Session& session, ViewHost& host, QMainWindow& window,
                         QWidget& sectionView, QMenu& menu, const SectionTools& tools)
    : QObject(&window), session_(session), host_(host), sectionView_(sectionView), tools_(tools) {
  setObjectName(QStringLiteral("measureTool"));
  // The action must exist before the lambdas below and before the event filter, because
  // measuring() reads its checked state.
  action = menu.addAction(QStringLiteral("Measure"));
  action->setObjectName(QStringLiteral("measureAction"));
  action->setCheckable(true);
  action->setShortcut(QKeySequence(Qt::Key_M));
  action->setToolTip(QStringLiteral(
      "Click atoms or peaks on the section: two give the distance (A), three the angle (deg) "
      "at the second (M)"));
  // The enabled state is only refreshed when the menu opens, not when a section appears or goes
  // away.
  connect(&menu, &QMenu::aboutToShow, this, [this] { action->setEnabled(host_.sectionShown()); });
  // Every toggle, on or off, drops the picks, so each round of measuring starts from a first pick.
  connect(action, &QAction::toggled, this, [this](bool on) {
    picks_.clear();
    sectionView_.setCursor(on ? Qt::PointingHandCursor : Qt::CrossCursor);
    host_.setStatusText(on ? QStringLiteral(" Measure: click an atom or peak")
                           : QStringLiteral(" Measuring ended"));
  });

  // The dock stays hidden until addResult shows it.
  dock = new MeasurementDock(&window);
  window.addDockWidget(Qt::RightDockWidgetArea, dock);
  dock->hide();
  // Installed last, so the filter never runs before the action and the dock exist.
  sectionView_.installEventFilter(this);
}

bool MeasureTool::measuring() const { return action->isChecked(); }

void MeasureTool::forgetPicks() { picks_.clear(); }

// While measuring, left press, release and double-click are all consumed, so the view never
// receives them; other events and other buttons pass through.
bool MeasureTool::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &sectionView_ || !measuring()) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick)
    return false;
  // The cast rests on the type check above, because all three event types are mouse events.
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  // The click picks; it neither moves the cursor nor drags the picture. The
  // second press of a double-click is the same point again and is left out.
  if (type == QEvent::MouseButtonPress) {
    const QPoint at = mouse->position().toPoint();
    pickAt(at.x(), at.y());
  }
  return true;
}

// Snaps to both the atoms and the listed peaks; a peak wins only when it is strictly nearer. For
// example, an atom and a peak both 4 px away give the atom, and a peak at 3 px against an atom at
// 4 px gives the peak.
std::optional<MeasuredPoint> MeasureTool::pointAt(int x, int y) const {
  const MapModel& model = session_.model;
  const auto px = static_cast<float>(x), py = static_cast<float>(y);
  std::optional<SnappedCopy> atom = SnapToDrawnCopy(model, session_.atoms, px, py, MeasureSnapPixels);
  // Peaks count where they are marked: the maxima of the list shown.
  const AtomList peaks = tools_.PeakSites();
  std::optional<SnappedCopy> peak = SnapToDrawnCopy(model, peaks, px, py, MeasureSnapPixels);
  if (peak && (!atom || peak->pixels < atom->pixels)) {
    const AtomSite& site = peaks.sites[static_cast<std::size_t>(peak->index)];
    return MeasuredPoint{site.label, Vec3d{site.x, site.y, site.z}};
  }
  if (!atom) return std::nullopt;
  const AtomSite& site = session_.atoms.sites[static_cast<std::size_t>(atom->index)];
  return MeasuredPoint{site.label, Vec3d{site.x, site.y, site.z}};
}

bool MeasureTool::pickAt(int x, int y) {
  // With no section shown or an unusable cell it returns false without a status message, unlike
  // the empty-click case.
  if (!host_.sectionShown() || !IsCellUsable(session_.model.crystal.cell())) return false;
  const std::optional<MeasuredPoint> point = pointAt(x, y);
  if (!point) {
    host_.setStatusText(QStringLiteral(" Measure: no atom or peak at the click"));
    return false;
  }
  // A fourth pick starts again.
  if (picks_.size() == 3) picks_.clear();
  picks_.push_back(*point);
  measure();
  return true;
}

void MeasureTool::measure() {
  const Crystal& crystal = session_.model.crystal;
  // The symmetry operations go to the calculations, so a measurement can reach a symmetry copy of
  // a pick.
  const Lattice lattice(crystal.cell());
  const std::vector<SymOp>& ops = crystal.symOps;
  if (picks_.size() == 1) {
    host_.setStatusText(QStringLiteral(" Measure: %1 picked; click a second atom or peak")
                            .arg(Text(picks_[0].name)));
    return;
  }
  if (picks_.size() == 2) {
    const std::string line =
        DistanceText(picks_[0], picks_[1], MeasureDistance(lattice, ops, picks_[0], picks_[1]));
    dock->addResult(Text(line));
    host_.setStatusText(QStringLiteral(" %1; a third pick gives the angle").arg(Text(line)));
    return;
  }
  // The first-to-second distance was already listed at the second pick, so the third pick adds
  // only the second-to-third distance and the angle.
  const std::string distance =
      DistanceText(picks_[1], picks_[2], MeasureDistance(lattice, ops, picks_[1], picks_[2]));
  const std::string angle = AngleText(picks_[0], picks_[1], picks_[2],
                                      MeasureAngle(lattice, ops, picks_[0], picks_[1], picks_[2]));
  dock->addResult(Text(distance));
  dock->addResult(Text(angle));
  // Only the angle goes to the status line; both lines are in the dock.
  host_.setStatusText(QStringLiteral(" %1").arg(Text(angle)));
}

}  // namespace zelka

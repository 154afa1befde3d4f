/// @file
/// @brief Measuring on the section: while "Measure" is on, a click on an atom
/// or a peak picks it (the nearest drawn copy within a few pixels); the second
/// pick gives the distance, the third the angle at the second, and the
/// results go into the "Measurements" dock.
#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "calc/measured_geometry.h"

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace zelka {

class MeasurementDock;
class SectionTools;
class ViewHost;
struct Session;

/// Pixels beyond its drawn circle within which a click still picks an atom or peak.
inline constexpr float MeasureSnapPixels = 6;

class MeasureTool : public QObject {
  Q_OBJECT

 public:
  /// Adds the checkable "Measure" (key M) to `menu`, docks the measurement
  /// list in `window` (hidden) and watches the clicks on `sectionView`.
  /// Peaks are picked as `tools` marks them on the section (while their list is shown).
  MeasureTool(Session& session, ViewHost& host, QMainWindow& window, QWidget& sectionView,
              QMenu& menu, const SectionTools& tools);

  bool measuring() const;
  /// Picks the atom or peak drawn at pixel (x, y) of the section and measures
  /// once two or three are picked; false (status line says why) when there is
  /// none there.
  bool pickAt(int x, int y);
  /// Picks of a structure that is gone are dropped; the results stay listed.
  void forgetPicks();

  QAction* action;
  MeasurementDock* dock;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::optional<MeasuredPoint> pointAt(int x, int y) const;
  void measure();

  Session& session_;
  ViewHost& host_;
  QWidget& sectionView_;
  const SectionTools& tools_;
  std::vector<MeasuredPoint> picks_;  ///< at most three, in the order picked
};

}  // namespace zelka

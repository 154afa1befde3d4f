/// @file
/// @brief The refinement's view of a structure in one step: R1 and wR2 of the
/// observed data against the atoms in the status line, the difference map
/// (the residual density), its peak list, and the section through the
/// largest residual peak and the two atoms nearest to it.
#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace zelka {

class GridMapPanel;
class SectionTools;
class ViewHost;
struct Session;

class ResidualPeakStep : public QObject {
  Q_OBJECT

 public:
  /// Adds "Difference Map at Largest Peak" to `menu`.
  ResidualPeakStep(Session& session, ViewHost& host, QMenu& menu, GridMapPanel& gridMap,
                   SectionTools& tools);

  /// True when the session holds observed intensities of the refinement
  /// (embedded in a CIF, or a .hkl) and atoms to compare them with: what a
  /// published CIF or a refinement's files bring.
  bool hasRefinementData() const;
  /// True when there are observed data and atoms for a difference map.
  bool possible() const;
  /// The agreement figures, the difference map, its peaks and the plane
  /// through the largest one. False (with the reason in the status line or
  /// a box) when a part cannot be made; what was made stays.
  bool run();

  QAction* action;

 private:
  /// Lays the section through the peak at `peak` and the two atoms nearest
  /// to it (more than half an Angstrom away), centred on the peak; with
  /// fewer such atoms, or atoms on a line with it, only centres on it.
  void layPlaneThrough(double x, double y, double z);

  Session& session_;
  ViewHost& host_;
  GridMapPanel& gridMap_;
  SectionTools& tools_;
};

}  // namespace zelka

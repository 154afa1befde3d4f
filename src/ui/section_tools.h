/// @file
/// @brief The window's plane, peak-list, pore-size-plot and paired-reflection
/// commands: the "Plane..." dialog (key P), the dockable peak table, the plot
/// of a pore-size run, and the reflections of X.fcf loaded with X.cif.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "calc/pore_size.h"
#include "model/atom_list.h"
#include "view/plane_request.h"

class QAction;
class QDockWidget;
class QMainWindow;
class QMenu;

namespace zelka {

class PeakListPanel;
class PlaneDialog;
class ViewHost;
struct CifReader;
struct Session;

class SectionTools : public QObject {
  Q_OBJECT

 public:
  /// Adds "Plane..." and "Peaks" to `calculateMenu` and builds the peak and
  /// pore-size docks (hidden) of `window`. It works on the session and asks
  /// the host for what must follow on screen.
  SectionTools(Session& session, ViewHost& host, QMainWindow& window, QMenu& calculateMenu);

  /// Opens the plane dialog; OK lays the plane and repaints.
  void ShowPlaneDialog();
  /// The plane dialog as ShowPlaneDialog runs it: OK lays the plane, or
  /// keeps the dialog open with the reason it cannot be laid.
  std::unique_ptr<PlaneDialog> MakePlaneDialog();
  /// Lays a requested plane into the view and repaints; false with the
  /// reason in the status line when it cannot be laid.
  bool ShowPlane(const PlaneRequest& request);
  /// Lays a requested plane into the view and repaints: empty, or the reason
  /// it cannot be laid (the view is then unchanged).
  QString LayPlane(const PlaneRequest& request);
  /// Shows the peak dock and lists the extrema of the grid map held.
  void ShowPeaks();
  /// The maxima listed (Q1, Q2, ...) as sites to mark on the section; none
  /// while the peak dock is closed.
  AtomList PeakSites() const;
  /// Centres the section on a fractional point, keeping the orientation.
  void CentreOn(double x, double y, double z);
  /// A new atom named `name` at a peak's refined position.
  void InsertAtomAt(double x, double y, double z, const QString& name);
  /// A new structure: the peak list and the pore-size plot of the old one go.
  void ForgetStructure();
  /// Shows the plot of a finished pore-size run.
  void ShowPoreSizes(const PoreSizeResult& run);

  /// Loads the reflections of `path` (its first block) after the structure
  /// of `structureName` was loaded; a warning names a cell or operations that
  /// differ from the model's, and what the reader repaired or assumed is
  /// added to `warnings`. False with a message when the file cannot be used.
  bool LoadReflectionsFrom(const QString& path, const QString& structureName,
                           std::vector<std::string>& warnings);
  /// The warning for reflections of `reader` loaded into the model as it is.
  QString CheckAgainstModel(const CifReader& reader, const QString& reflectionsName,
                            const QString& structureName) const;

  QAction* planeAction;
  QAction* peaksAction;
  QDockWidget* peakDock;
  PeakListPanel* peakList;
  QDockWidget* poreSizePlotDock;

 signals:
  /// ForgetStructure ran: what was picked on the old structure goes too.
  void structureForgotten();

 private:
  Session& session_;
  ViewHost& host_;
};

}  // namespace zelka

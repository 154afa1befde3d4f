/// @file
/// @brief The "Pore Size Distribution" panel: what is occupied (density at a
/// level or the atoms' hard spheres), point count and the run.
#pragma once

#include <QObject>

#include "calc/pore_size.h"

class QComboBox;
class QDockWidget;
class QRadioButton;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zelka {
class ViewHost;
struct Session;

/// Fills its dock's content widget and carries its handlers; a child of the dock.
class PoreSizePanel : public QObject {
  Q_OBJECT

 public:
  PoreSizePanel(Session& session, ViewHost& host, QDockWidget& dock);

  /// Offers the occupancies the session allows (density with a grid map,
  /// hard spheres with atoms), floats and shows the panel with the focus in
  /// the level edit (the probe edit for hard spheres).
  void showPanel();
  /// Enables the fields of the occupancy chosen.
  void occupancyChanged();
  /// "Calculate" asks for the result file, then runs off the window's thread
  /// (progress on the button and, past about 0.2 s, in a dialog with Cancel):
  /// the hard spheres when chosen, then the sampling. Only a finished run
  /// writes the file; a cancelled one leaves it as it was. A hard-sphere run
  /// shows the largest cavity diameter in the panel and the status line. The
  /// panel and the options dialog are enabled again and the panel hidden
  /// however the run ends. Raises ConversionError on a text that is not a number.
  void calculate();
  /// "Cancel" hides the panel.
  void cancel();

  QLabel* heading;
  QLabel* occupiedLabel;
  QRadioButton* densityChoice;  ///< occupied: density at or above the level
  QRadioButton* spheresChoice;  ///< occupied: inside an atom's hard sphere
  QLabel* radiiLabel;
  QComboBox* radiiBox;  ///< the radius table: UFF sigma / 2 or Bondi
  QLabel* probeLabel;
  QLineEdit* probeEdit;  ///< probe radius added to every sphere (A)
  QLabel* spacingLabel;
  QLineEdit* spacingEdit;  ///< the sphere grid's spacing (A)
  QLabel* levelLabel;
  QLineEdit* levelEdit;
  QLabel* pointsLabel;
  QLineEdit* pointsEdit;
  QPushButton* calculateButton;
  QPushButton* cancelButton;
  QLabel* cavityLabel;  ///< the largest cavity diameter of the last hard-sphere run

 signals:
  /// A run finished and its file was written.
  void poreSizesCalculated(const zelka::PoreSizeResult& run);

 private:
  void setRunning(bool running);

  Session& session_;
  ViewHost& host_;
  QDockWidget& dock_;
};

}  // namespace zelka

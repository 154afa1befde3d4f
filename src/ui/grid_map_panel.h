/// @file
/// @brief The "GRID-MAP CALCULATION" panel: choice of map and spacing, and the calculation.
#pragma once

#include <QObject>

class QCheckBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelka {
class ViewHost;
struct Session;

/// Fills its dock's content widget and carries its handlers; a child of the dock.
class GridMapPanel : public QObject {
  Q_OBJECT

 public:
  GridMapPanel(Session& session, ViewHost& host, QDockWidget& dock);

  /// Enables the coefficient choices the loaded data allow, floats and shows
  /// the panel with the focus on "Calculate".
  void showPanel();
  /// "Patterson" stays ticked while there are no phases.
  void pattersonToggled();
  /// The symmetry minimum function works on a Patterson map: ticking it ticks "Patterson".
  void minimumFunctionToggled();
  /// A click on "* Fobs - Fcalc", "Grid [A] : " or the box of k selects the difference map.
  void selectDifferenceMap();
  /// "Calculate": calculates the chosen map, shows it and hides the panel.
  /// Returns true when a new map was made. Raises ConversionError on a text
  /// that is not a number.
  bool calculateMap();
  /// A Patterson map without the symmetry minimum function, as calculateMap makes it.
  bool calculatePattersonMap();
  /// "Cancel" undoes the last change of k and hides the panel.
  void cancel();

  QLabel* heading;
  QRadioButton* observedChoice;
  QRadioButton* calculatedChoice;
  QRadioButton* differenceChoice;
  QLineEdit* differenceFactorEdit;
  QLabel* differenceLabel;
  QCheckBox* pattersonBox;
  QCheckBox* minimumFunctionBox;
  QLabel* spacingLabel;
  QLineEdit* spacingEdit;
  QPushButton* calculateButton;
  QPushButton* cancelButton;

 private:
  /// Disables or enables what a calculation must keep still.
  void setCalculating(bool calculating);

  Session& session_;
  ViewHost& host_;
  QDockWidget& dock_;
};

}  // namespace zelka

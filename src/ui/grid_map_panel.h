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
  /// the panel with the focus on "Calculate". Observed data without phases
  /// takes its phases from the atoms first (phaseFromAtoms).
  void showPanel();
  /// When the reflections have Fobs but no phases and there are atoms: Fcalc
  /// and phases from the atoms, the fitted factor 1 / k of the difference map
  /// in its edit and R1 in the status line. Returns true when it phased them.
  bool phaseFromAtoms();
  /// "Patterson" stays ticked while the chosen map has no phases.
  void pattersonToggled();
  /// The symmetry minimum function works on a Patterson map: ticking it ticks "Patterson".
  void minimumFunctionToggled();
  /// A click on "* Fobs - Fcalc", "Grid [A] : " or the box of k selects the difference map.
  void selectDifferenceMap();
  /// "Calculate": calculates the chosen map off the window's thread (with a
  /// progress dialog and Cancel past about 0.2 s), shows it and hides the
  /// panel. "Fcalc from model" first calculates the reflections from the atoms
  /// to the resolution typed; they become the model's when none are loaded.
  /// Returns true when a new map was made; a failure or Cancel leaves the map,
  /// the session's map choice and the status line as they were. Raises
  /// ConversionError on a text that is not a number.
  bool calculateMap();
  /// A Patterson map without the symmetry minimum function, as calculateMap
  /// makes it, from the atoms for a bare structure; the panel's boxes stay as
  /// they are.
  bool calculatePattersonMap();
  /// "Cancel" undoes the last change of k and hides the panel.
  void cancel();

  QLabel* heading;
  QRadioButton* observedChoice;
  QRadioButton* calculatedChoice;
  QRadioButton* differenceChoice;
  QLineEdit* differenceFactorEdit;
  QLabel* differenceLabel;
  QRadioButton* fromModelChoice;  ///< "Fcalc from model": from the atoms, without reflections
  QLabel* resolutionLabel;
  QLineEdit* resolutionEdit;  ///< d min in Angstrom of "Fcalc from model"
  QCheckBox* pattersonBox;
  QCheckBox* minimumFunctionBox;
  QLabel* spacingLabel;
  QLineEdit* spacingEdit;
  QPushButton* calculateButton;
  QPushButton* cancelButton;

 private:
  /// Disables or enables what a calculation must keep still.
  void setCalculating(bool calculating);
  /// calculateMap with the kind, minimum function and source given.
  bool calculate(bool patterson, bool symmetryMinimum, bool fromModel);

  /// The difference factor typed, or the fitted one unrounded while its text is unchanged.
  float differenceFactor() const;

  Session& session_;
  ViewHost& host_;
  QDockWidget& dock_;
  float fittedFactor_ = 0;  ///< 1 / k of the last phasing from the atoms
  QString fittedText_;      ///< the edit's text that shows it
};

}  // namespace zelka

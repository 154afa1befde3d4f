/// @file
/// @brief Panel6 "GRID-MAP CALCULATION": choice of map and spacing, and the calculation.
#pragma once

#include <QObject>

class QCheckBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace zelka {

class TForm1;

/// Fills the main window's dock Panel6 and carries its handlers. Created as a
/// child of that dock; sets TForm1::FoScaleEdit and TForm1::ShowMapGridPanel.
class GridMapPanel : public QObject {
  Q_OBJECT

 public:
  explicit GridMapPanel(TForm1& form);

  /// Enables the coefficient choices the loaded data allow, floats and shows
  /// the panel with the focus on "Calculate".
  void ShowMapGridPanel();
  /// Ticks "Patterson" when there are no phases or the click was on SMF.
  void PattersonClick(QObject* sender);
  /// A click on "* Fobs - Fcalc", "Grid [A] : " or the box of k selects the difference map.
  void Label10Click();
  /// "Cancel" undoes the last change of k and hides the panel; "Calculate"
  /// (or the image minimum function's button) calculates the map, shows it
  /// and hides the panel. Returns true when a new map was made. Raises
  /// ConversionError on a text that is not a number.
  bool CalcOkClick(QObject* sender);

  QLabel* Label9;
  QRadioButton* Fobs;
  QRadioButton* Fcalc;
  QRadioButton* Difference;
  QLineEdit* FoScaleEdit;
  QLabel* Label10;
  QCheckBox* Patterson;
  QCheckBox* SMF;
  QLabel* Label12;
  QLineEdit* MapGridEdit;
  QPushButton* CalcOk;
  QPushButton* CalcCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// Disables or enables what a calculation must keep still.
  void SetCalculating(bool calculating);

  TForm1& form_;
  QDockWidget* panel_;
};

}  // namespace zelka

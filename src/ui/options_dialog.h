/// @file
/// @brief Form2 "Zelka Options": the nine display options of the section view.
#pragma once

#include <QWidget>

#include "ui/window_link.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zelka {

/// A small modeless dialog that stays on top. Each option lives as the text of
/// an edit (the store of the options); applying an option converts the text,
/// checks it, writes the model and, when the option was applied on its own,
/// repaints. Other parts of the window read and write the edits directly
/// (PrepareSectionView reads MapWEdit/MapHEdit, the digit keys write RotAngEdit,
/// the grid-map panel reads ScaleEdit).
///
/// Largest image side taken: the four-digit size edits show no more, and a
/// larger bitmap may not be allocatable.
inline constexpr int MaxImageSide = 9999;

/// The option handlers and ApplyOptions raise ConversionError on a text that is
/// not a number and stop there; callers run them inside RunHandler (the
/// dialog's own controls already do).
class TForm2 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm2(WindowLink link, QWidget* parent = nullptr);

  // Options handlers; `sender` decides the repaint.
  void ScaleChange(QObject* sender);
  void ZoomEditChange(QObject* sender);
  void SectStepEditChange(QObject* sender);
  void RotAngEditChange(QObject* sender);
  void MapWEditChange(QObject* sender);
  void MapHEditChange(QObject* sender);
  void PictGridEditChange(QObject* sender);
  void DepthEditChange(QObject* sender);
  void LevelsEditChange(QObject* sender);
  /// Applies all nine options in order; repaints once when sender is ApplyBtn.
  void ApplyOptions(QObject* sender);
  /// "Apply" applies and hides; "Cancel" only hides.
  void ApplyBtnClick(QObject* sender);
  /// Shows the dialog floating on top of the main window (not modal).
  void ShowOptions();

  QGroupBox* GroupBox1;
  QLineEdit* ZoomEdit;
  QLineEdit* ScaleEdit;
  QLineEdit* LevelsEdit;
  QToolButton* ZoomUp;
  QToolButton* ZoomDn;
  QToolButton* ScaleUp;
  QToolButton* ScaleDn;
  QToolButton* LevelsUp;
  QToolButton* LevelsDn;
  QGroupBox* GroupBox2;
  QLineEdit* SectStepEdit;
  QLineEdit* RotAngEdit;
  QLineEdit* DepthEdit;
  QLineEdit* MapWEdit;
  QLineEdit* MapHEdit;
  QLineEdit* PictScaleEdit;
  QPushButton* ApplyBtn;
  QPushButton* OptCancelBtn;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// Esc and Enter in one of the nine edits.
  bool EditKeyPress(QLineEdit* edit, int key);
  /// The handler that applies the option of one edit.
  void RunEditHandler(QLineEdit* edit);
  void Repaint(QObject* sender);

  WindowLink link_;
  bool shownBefore_ = false;
};

}  // namespace zelka

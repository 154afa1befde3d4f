/// @file
/// @brief The "Zelka Options" dialog: the nine options of the section view.
#pragma once

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zelka {

class SectionLookBox;
class ViewHost;
struct Session;

/// A small modeless dialog that stays on top. Each edit holds the text of one
/// option until it is applied: applying converts the text, checks it, writes
/// the session's ViewOptions and the model quantities that follow from it,
/// and, when the option was applied on its own, asks for a repaint. Text typed
/// but not applied waits for the next apply.
///
/// The apply functions raise ConversionError on a text that is not a number
/// and stop there; callers run them inside RunHandler (the dialog's own
/// controls already do).
class ViewOptionsDialog : public QWidget {
  Q_OBJECT

 public:
  /// The arrow beside an edit that applies its option, if any.
  enum class Nudge { None, Up, Down };
  /// Whether an option applied on its own asks for a repaint.
  enum class Repaint { No, Yes };

  ViewOptionsDialog(Session& session, ViewHost& host, QWidget* parent = nullptr);

  void applyScale(Nudge nudge, Repaint repaint);
  void applyZoom(Nudge nudge, Repaint repaint);
  void applySectionStep(Repaint repaint);
  void applyRotationAngle();
  void applyImageWidth(Repaint repaint);
  void applyImageHeight(Repaint repaint);
  void applyPixelBlock(Repaint repaint);
  void applyDepth(Repaint repaint);
  void applyLevels(Nudge nudge, Repaint repaint);
  /// Applies all nine options in order, none repainting on its own; then
  /// one repaint when asked.
  void applyAll(Repaint repaint);
  /// The typed image size, for a view about to be prepared.
  void applyImageSize();
  /// Sets the rotation angle in force and shows it in its edit (digit keys).
  void setRotationAngle(int degrees);

  /// "Apply": applies everything, repaints once and hides.
  void accept();
  /// "Cancel": hides; typed text stays for the next apply.
  void cancel();
  /// Shows the dialog floating on top of the main window (not modal).
  void showDialog();
  /// Writes the session's settings into the edits and the figure options
  /// (after they were restored from an earlier session).
  void showSettings();
  /// Shows the picture size in force (the section's size in the window).
  void showImageSize();
  /// "Reset to defaults": the options of a fresh installation, shown and applied.
  void resetToDefaults();

  QGroupBox* mapGroup;
  QLineEdit* zoomEdit;
  QLineEdit* scaleEdit;
  QLineEdit* levelsEdit;
  QToolButton* zoomUp;
  QToolButton* zoomDown;
  QToolButton* scaleUp;
  QToolButton* scaleDown;
  QToolButton* levelsUp;
  QToolButton* levelsDown;
  QGroupBox* sectionGroup;
  QLineEdit* stepEdit;
  QLineEdit* angleEdit;
  QLineEdit* depthEdit;
  QLineEdit* widthEdit;
  QLineEdit* heightEdit;
  QLineEdit* pixelBlockEdit;
  QPushButton* applyButton;
  QPushButton* cancelButton;
  QPushButton* resetButton;  ///< "Reset to defaults"

  /// Contours, shading, legend, sampling of the grid map and Keep Fourier.
  SectionLookBox* lookBox = nullptr;

 protected:
  /// Esc anywhere in the dialog hides it, as its Cancel does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void repaintIf(Repaint repaint);
  /// One side of the image: taken when in range, else the side in force written back.
  void applyImageSide(QLineEdit* edit, int& side, int& optionSide, Repaint repaint);

  Session& session_;
  ViewHost& host_;
  bool shownBefore_ = false;
};

}  // namespace zelka

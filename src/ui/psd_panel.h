/// @file
/// @brief PSDdialog "Pore Size Distribution": level, point count and the run.
#pragma once

#include <QObject>

class QDockWidget;
class QLabel;
class QLineEdit;
class QPushButton;
namespace zelka {

class TForm1;

/// Fills the main window's dock PSDdialog and carries its handlers. Created as
/// a child of that dock; the menu entry "PSD" runs PoreSize1Click.
class PsdPanel : public QObject {
  Q_OBJECT

 public:
  explicit PsdPanel(TForm1& form);

  /// Floats and shows the panel with the focus in the level edit.
  void PoreSize1Click();
  /// "Cancel" hides the panel. "Calculate" asks for the result file, runs
  /// the sampling with its progress on the button and writes the file. The
  /// panel and the options dialog are enabled again and the panel hidden
  /// however the run ends. Raises ConversionError on a text that is not a number.
  void PSDrunClick(QObject* sender);

  QLabel* PSDhead;
  QLabel* Label5;
  QLineEdit* PSDlevel;
  QLabel* Label6;
  QLineEdit* PSDpoints;
  QPushButton* PSDrun;
  QPushButton* PSDcancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetRunning(bool running);

  TForm1& form_;
  QDockWidget* panel_;
};

}  // namespace zelka

/// @file
/// @brief The "Pore Size Distribution" panel: level, point count and the run.
#pragma once

#include <QObject>

#include "calc/pore_size.h"

class QDockWidget;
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

  /// Floats and shows the panel with the focus in the level edit.
  void showPanel();
  /// "Calculate" asks for the result file, runs the sampling with its
  /// progress on the button and writes the file. The panel and the options
  /// dialog are enabled again and the panel hidden however the run ends.
  /// Raises ConversionError on a text that is not a number.
  void calculate();
  /// "Cancel" hides the panel.
  void cancel();

  QLabel* heading;
  QLabel* levelLabel;
  QLineEdit* levelEdit;
  QLabel* pointsLabel;
  QLineEdit* pointsEdit;
  QPushButton* calculateButton;
  QPushButton* cancelButton;

 signals:
  /// A run finished and its file was written.
  void poreSizesCalculated(const zelka::PoreSizeRun& run);

 private:
  void setRunning(bool running);

  Session& session_;
  ViewHost& host_;
  QDockWidget& dock_;
};

}  // namespace zelka

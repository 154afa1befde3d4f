/// @file
/// @brief The "Measurements" dock: the distances and angles measured on the
/// section, one line each, to select and copy as plain text.
#pragma once

#include <QDockWidget>
#include <QString>

class QListWidget;
class QPushButton;

namespace zelka {

class MeasurementDock : public QDockWidget {
  Q_OBJECT

 public:
  explicit MeasurementDock(QWidget* parent = nullptr);

  /// Appends a result, selects it and shows the dock.
  void addResult(const QString& line);
  /// The selected lines (all lines when none is selected), one per line.
  QString copiedText() const;
  /// Puts copiedText() on the clipboard (Ctrl+C in the list, "Copy").
  void copy();
  /// Empties the list ("Clear").
  void clear();

  QListWidget* list;
  QPushButton* copyButton;
  QPushButton* clearButton;
};

}  // namespace zelka

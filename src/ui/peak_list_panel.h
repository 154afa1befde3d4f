/// @file
/// @brief The peak list of the grid map as a table: maxima and minima with
/// their refined positions, heights and nearest atoms.
#pragma once

#include <QWidget>
#include <optional>

#include "calc/peak_search.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zelka {


/// The content of the dockable "Peaks" panel. It shows a list and reports
/// what the user asks for; the window does the work.
class PeakListPanel : public QWidget {
  Q_OBJECT

 public:
  explicit PeakListPanel(QWidget* parent = nullptr);

  /// Fills the table: the maxima (Q1, Q2, ...) highest first, then the
  /// minima (H1, ...) deepest first.
  void showPeaks(const PeakList& list);
  /// Empties the table (a new map or structure makes the old list stale).
  void clear();
  /// Refined position of the row `row`, or of the current row when -1.
  std::optional<Vec3d> position(int row = -1) const;
  /// Name of the row ("Q3", "H1"); empty without one.
  QString rowName(int row = -1) const;

  QTableWidget* table;
  QSpinBox* countBox;       ///< extrema of each kind to list
  QPushButton* findButton;  ///< "Find peaks"
  QPushButton* insertButton;  ///< "Insert atom here"
  QLabel* summary;          ///< rms of the map and the numbers listed

 signals:
  void searchRequested(int count);
  /// A double-click on a row: centre the section on its position.
  void centreRequested(double x, double y, double z);
  /// "Insert atom here" on a row: a new atom at its refined position.
  void insertRequested(double x, double y, double z, const QString& name);

 private:
  std::vector<Vec3d> positions_;
};

}  // namespace zelka

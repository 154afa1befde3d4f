/// @file
/// @brief The "Pores" dock: the hard-sphere pore analysis of the structure
/// shown (largest cavity and pore-limiting diameters, dimension, void,
/// probe-occupiable and accessible fractions, surface, pockets, the size
/// distribution), its export as `zelka-cli pores` writes it, and the shading
/// of the section by what the probe reaches.
#pragma once

#include <QDockWidget>
#include <QImage>
#include <optional>

#include "calc/pore_analysis.h"
#include "canvas/pore_figure.h"
#include "model/result.h"

class QCheckBox;
class QAction;
class QComboBox;
class QMainWindow;
class QMenu;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace zelka {

class ViewHost;
struct Session;

class PoreAnalysisPanel : public QDockWidget {
  Q_OBJECT

 public:
  /// Docks itself in `window` (hidden) and adds "Pores" to `menu`.
  PoreAnalysisPanel(Session& session, ViewHost& host, QMainWindow& window, QMenu& menu);

  /// Shows the dock.
  void showPanel();
  /// "Analyse": the analysis of the atoms with the typed radii set, probe
  /// radius and grid spacing, beside the window with a Cancel; the figures
  /// fill the table and the plot. False with a message when it fails or is
  /// cancelled (the previous result stays). Raises ConversionError for a
  /// typed value that is not a number.
  bool analyse();
  /// "Export...": the result as a JSON line (.json) or a CSV table.
  void exportResult();
  /// The result of the structure shown; none before an analysis.
  const Result<PoreAnalysis>* result() const { return result_ ? &*result_ : nullptr; }
  /// The atoms changed (an edit, its undo or redo) or another structure came:
  /// the result goes, with its figures, plot and shading; the panel says so.
  void forget();

  /// The analysis whose shading and marks the section shows: the result,
  /// while the shading is on and the dock open; null otherwise.
  const PoreAnalysis* shownOnSection() const;

  /// Over the section picture, with the shading on: channels and pockets
  /// tinted, the largest cavity's sphere outlined where the plane cuts it
  /// and the pore-limiting point marked (as the exported figure draws them).
  /// Uses the frame of the last repaint.
  void paintOver(QImage& picture) const;

  QAction* action;  ///< Calculate > "Pores"
  QComboBox* radiiCombo;
  QLineEdit* probeEdit;
  QLineEdit* spacingEdit;
  QPushButton* analyseButton;
  QPushButton* exportButton;
  QCheckBox* shadeCheck;
  QTableWidget* table;
  QLabel* summary;

 private:
  void showResult();

  Session& session_;
  ViewHost& host_;
  QVBoxLayout* layout_;
  QWidget* chart_ = nullptr;
  std::optional<Result<PoreAnalysis>> result_;
  double seconds_ = 0;
};

}  // namespace zelka

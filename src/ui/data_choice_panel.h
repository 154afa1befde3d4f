/// @file
/// @brief The "AVAILABLE DATA" panel: which groups of the chosen block to load.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "files/cif_loading.h"

class QCheckBox;
class QDockWidget;
class QLabel;
class QPushButton;

namespace zelka {

/// Fills its dock's content widget; a child of the dock. Each group the
/// block holds is offered ticked; the user unticks what to skip.
class DataChoicePanel : public QObject {
  Q_OBJECT

 public:
  explicit DataChoicePanel(QDockWidget& dock);

  /// Enables and ticks the groups available, disables the others.
  void offer(const DataGroups& available);
  /// The groups ticked.
  DataGroups chosen() const;
  /// The fifth line, "Reflections from X.fcf", for the reflection file `path`
  /// (ticked); hidden when `path` is empty.
  void offerPartner(const QString& path);
  /// The reflection file of the fifth line when it is shown and ticked.
  QString chosenPartner() const;
  /// Shows `lines` (the refinement's figures) read-only under the check
  /// boxes, the buttons below them; hidden when there are none.
  void showSummary(const QStringList& lines);

  QCheckBox* latticeBox;
  QCheckBox* symmetryBox;
  QCheckBox* atomsBox;
  QCheckBox* reflectionsBox;
  QCheckBox* partnerBox;
  QLabel* summaryLabel;
  QPushButton* loadButton;
  QPushButton* cancelButton;

 private:
  QDockWidget& dock_;
  QString partner_;
};

}  // namespace zelka

/// @file
/// @brief The "AVAILABLE DATA" panel: which groups of the chosen block to load.
#pragma once

#include <QObject>
#include <QString>

#include "files/cif_loading.h"

class QCheckBox;
class QDockWidget;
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

  QCheckBox* latticeBox;
  QCheckBox* symmetryBox;
  QCheckBox* atomsBox;
  QCheckBox* reflectionsBox;
  QCheckBox* partnerBox;
  QPushButton* loadButton;
  QPushButton* cancelButton;

 private:
  QString partner_;
};

}  // namespace zelka

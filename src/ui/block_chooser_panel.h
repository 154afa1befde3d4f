/// @file
/// @brief The "CHOOSE DATA_BLOCK" panel: the blocks of a CIF that holds several.
#pragma once

#include <QObject>
#include <QStringList>

class QDockWidget;
class QListWidget;
class QPushButton;

namespace zelka {

/// Fills its dock's content widget; a child of the dock. Tells its owner
/// when the choice is accepted (Ok, Enter, a double-click) or cancelled
/// (Cancel, Esc).
class BlockChooserPanel : public QObject {
  Q_OBJECT

 public:
  explicit BlockChooserPanel(QDockWidget& dock);

  /// Lists the blocks, one line each, for a new choice.
  void offer(const QStringList& blocks);
  /// The selected line; the first when none is selected.
  int chosenBlock() const;

  QListWidget* blockList;
  QPushButton* acceptButton;
  QPushButton* cancelButton;

 signals:
  void accepted();
  void cancelled();
};

}  // namespace zelka

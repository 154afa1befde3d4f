#include "ui/block_chooser_panel.h"

#include <QDockWidget>
#include <QListWidget>
#include <QPushButton>

#include "ui/panel_widgets.h"

namespace zelka {

BlockChooserPanel::BlockChooserPanel(QDockWidget& dock) : QObject(&dock) {
  setObjectName(QStringLiteral("blockChooserPanel"));
  dock.setWindowTitle(QStringLiteral("Data Block"));
  QWidget* content = dock.widget();
  MakePanelLabel(content, "heading", QStringLiteral("CHOOSE DATA_BLOCK"), 0, 8, 185, true);
  blockList = new QListWidget(content);
  blockList->setObjectName(QStringLiteral("blockList"));
  blockList->setGeometry(12, 32, 161, 170);
  acceptButton = MakePanelButton(content, "acceptButton", QStringLiteral("Ok"), 12, 214);
  cancelButton = MakePanelButton(content, "cancelButton", QStringLiteral("Cancel"), 98, 214);
  connect(blockList, &QListWidget::itemDoubleClicked, this, [this] { emit accepted(); });
  connect(acceptButton, &QPushButton::clicked, this, [this] { emit accepted(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { emit cancelled(); });
  // The choice also ends on the release of Esc or Enter; Enter on "Cancel" cancels.
  const auto accept = [this] { emit accepted(); };
  const auto cancel = [this] { emit cancelled(); };
  for (QWidget* widget : std::initializer_list<QWidget*>{blockList, acceptButton, cancelButton})
    OnKeys(widget, QEvent::KeyRelease, {Qt::Key_Escape}, cancel, false);
  for (QWidget* widget : std::initializer_list<QWidget*>{blockList, acceptButton})
    OnKeys(widget, QEvent::KeyRelease, {Qt::Key_Return, Qt::Key_Enter}, accept, false);
  OnKeys(cancelButton, QEvent::KeyRelease, {Qt::Key_Return, Qt::Key_Enter}, cancel, false);
}

void BlockChooserPanel::offer(const QStringList& blocks) {
  blockList->clear();
  blockList->addItems(blocks);
}

int BlockChooserPanel::chosenBlock() const {
  const QList<QListWidgetItem*> selected = blockList->selectedItems();
  return selected.isEmpty() ? 0 : blockList->row(selected.front());
}

}  // namespace zelka

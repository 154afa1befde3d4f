/*
 * A dock that holds one result line per list row, with Copy and Clear buttons. MeasureTool calls
 * addResult, which appends a line, selects only that line and brings the dock forward. Both the
 * Copy button and Ctrl+C in the list go through copiedText, so they always copy the same text. The
 * private list subclass keeps Ctrl+C for the list while it has focus, instead of letting the
 * window's own Ctrl+C shortcut fire.
 */
#include "ui/measurement_dock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace zelka {

namespace {

// Ctrl+C in the list copies its lines: the list takes the key before the
// window's own Ctrl+C (the section picture) can.
class ResultList : public QListWidget {
 public:
  // The dock passes a callback that calls its own copy(), so the list needs no pointer to the
  // dock.
  ResultList(QWidget* parent, std::function<void()> copy)
      : QListWidget(parent), copy_(std::move(copy)) {}

 protected:
  // Accepting the ShortcutOverride tells Qt the widget wants this key itself, so Copy arrives in
  // keyPressEvent instead of triggering the window's Ctrl+C shortcut.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
      event->accept();
      return true;
    }
    return QListWidget::event(event);
  }
  // Any other key keeps the list's normal handling, such as arrow navigation and selection.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      copy_();
      event->accept();
      return;
    }
    QListWidget::keyPressEvent(event);
  }

 private:
  std::function<void()> copy_;
};

}  // namespace

// The object names set here are how the program and its tests find these widgets.
MeasurementDock::MeasurementDock(QWidget* parent) : QDockWidget(QStringLiteral("Measurements"), parent) {
  setObjectName(QStringLiteral("measurementDock"));
  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("measurementDockContent"));
  auto* layout = new QVBoxLayout(content);
  list = new ResultList(content, [this] { copy(); });
  list->setObjectName(QStringLiteral("measurementList"));
  // Extended selection allows Shift and Ctrl ranges, so several lines can be copied at once.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setToolTip(QStringLiteral(
      "Distances in Angstrom and angles in degrees; a symmetry code names the copy measured "
      "to. Ctrl+C copies the selected lines."));
  layout->addWidget(list);
  auto* buttons = new QHBoxLayout;
  copyButton = new QPushButton(QStringLiteral("Copy"), content);
  copyButton->setObjectName(QStringLiteral("copyMeasurementsButton"));
  copyButton->setToolTip(QStringLiteral("Copy the selected lines (all when none is selected) as text"));
  clearButton = new QPushButton(QStringLiteral("Clear"), content);
  clearButton->setObjectName(QStringLiteral("clearMeasurementsButton"));
  clearButton->setToolTip(QStringLiteral("Empty the list"));
  buttons->addWidget(copyButton);
  buttons->addWidget(clearButton);
  buttons->addStretch();
  layout->addLayout(buttons);
  setWidget(content);
  connect(copyButton, &QPushButton::clicked, this, [this] { copy(); });
  connect(clearButton, &QPushButton::clicked, this, [this] { clear(); });
}

// After the distance and angle of a three-atom pick are added, only the angle line is selected, so
// Copy right away gives just that line.
void MeasurementDock::addResult(const QString& line) {
  list->addItem(line);
  list->clearSelection();
  list->setCurrentRow(list->count() - 1);
  list->scrollToBottom();
  // raise() brings the dock to the front when it is tabbed behind another dock.
  show();
  raise();
}

// Lines are taken in row order, not in the order they were selected. Each line ends in a newline.
// For example, rows "a" and "b" with none selected give "a\nb\n", and an empty list gives an empty
// string.
QString MeasurementDock::copiedText() const {
  QStringList lines;
  for (int row = 0; row < list->count(); ++row) {
    const QListWidgetItem* item = list->item(row);
    if (item->isSelected()) lines << item->text();
  }
  if (lines.isEmpty()) {
    for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
  }
  return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void MeasurementDock::copy() {
  const QString text = copiedText();
  // An empty list leaves the clipboard untouched instead of clearing it.
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

// Only the lines are removed; MeasureTool's picks are separate and stay.
void MeasurementDock::clear() { list->clear(); }

}  // namespace zelka

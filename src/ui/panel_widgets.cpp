/*
 * Provides helpers that place labels, edits and buttons at fixed positions on the panels and
 * attach key and mouse actions to them. KeyAction and PressAction are event filters parented to
 * the widget they watch, so each one lives as long as that widget. OnKeys, OnMousePress and
 * UndoAndHideOnEscape create them and keep no pointer to them. FitTextWidths adjusts a hand-placed
 * panel after its children exist.
 */
#include "ui/panel_widgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "ui/typed_length.h"

namespace zelka {

namespace {

class KeyAction : public QObject {
 public:
  KeyAction(QWidget* widget, QEvent::Type type, std::initializer_list<int> keys,
            std::function<void()> action, bool consume)
      : QObject(widget), type_(type), keys_(keys), action_(std::move(action)), consume_(consume) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Events of any other type pass on untouched.
    if (event->type() != type_) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // An auto-repeated release is neither acted on nor consumed.
    if (type_ == QEvent::KeyRelease && key->isAutoRepeat()) return false;
    if (std::find(keys_.begin(), keys_.end(), key->key()) == keys_.end()) return false;
    action_();
    // Returning false lets the watched widget also handle the key.
    return consume_;
  }

 private:
  QEvent::Type type_;
  std::vector<int> keys_;
  std::function<void()> action_;
  bool consume_;
};

class PressAction : public QObject {
 public:
  PressAction(QWidget* widget, std::function<void()> action)
      : QObject(widget), widget_(widget), action_(std::move(action)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // A disabled widget runs no action, though the event still passes on.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) &&
        widget_->isEnabled()) {
      action_();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* widget_;
  std::function<void()> action_;
};

}  // namespace

void FitTextWidths(QWidget* content) {
  // A panel with a layout is sized by that layout and is left alone.
  if (!content || content->layout()) return;
  QList<QWidget*> widgets = content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Sorting by x makes the left widgets grow first, so the shifts they cause add up toward the
  // right.
  std::sort(widgets.begin(), widgets.end(),
            [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
  for (QWidget* widget : widgets) {
    const bool laidOut = widget->layout() != nullptr;
    if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QAbstractButton*>(widget) &&
        !qobject_cast<QComboBox*>(widget) && !laidOut)
      continue;
    // A child with its own layout uses its minimum hint and may also grow taller.
    const QSize hint = laidOut ? widget->minimumSizeHint() : widget->sizeHint();
    if (laidOut && hint.height() > widget->height()) widget->resize(widget->width(), hint.height());
    const int grow = hint.width() - widget->width();
    if (grow <= 0) continue;
    const QRect before = widget->geometry();
    widget->resize(widget->width() + grow, widget->height());
    for (QWidget* other : widgets) {
      const QRect at = other->geometry();
      const bool sameRow = at.top() <= before.bottom() && at.bottom() >= before.top();
      // A label at x 0 that is 40 wide with a hint of 55 grows by 15, so an edit at x 45 on the
      // same row moves to x 60.
      if (other != widget && sameRow && at.left() >= before.right()) other->move(at.x() + grow, at.y());
    }
  }
  QRect used;
  for (const QWidget* widget : widgets) used |= widget->geometry();
  // Four pixels of margin are added past the right and bottom of the union of all children.
  content->setMinimumSize(content->minimumSize().expandedTo(
      QSize(used.right() + 4, used.bottom() + 4)));
}

void ShowStartOfText(QLineEdit* edit) {
  // setText clears the undo history, typing fills it: only a text set by
  // the program goes back to its start.
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
    if (!edit->isUndoAvailable()) edit->setCursorPosition(0);
  });
  // This covers the text given at creation, which no textChanged signal reports.
  edit->setCursorPosition(0);
}

void UndoAndHideOnEscape(QLineEdit* edit, QWidget* panel) {
  OnKeys(
      edit, QEvent::KeyPress, {Qt::Key_Escape},
      [edit, panel] {
        edit->undo();
        panel->hide();
      },
      true);
}

void OnMousePress(QWidget* widget, std::function<void()> action) {
  new PressAction(widget, std::move(action));
}

void OnKeys(QWidget* widget, QEvent::Type type, std::initializer_list<int> keys,
            std::function<void()> action, bool consume) {
  new KeyAction(widget, type, keys, std::move(action), consume);
}

QLabel* MakePanelLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                       int width, bool heading) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(left, top, width, 18);
  if (heading) {
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignCenter);
  }
  return label;
}

QLineEdit* MakePanelEdit(QWidget* parent, const char* name, const QString& text, int left, int top,
                         int width, int maxLength) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(left, top, width, 21);
  // A maxLength of zero or less sets no typed-length limit.
  if (maxLength > 0) SetMaxTypedLength(edit, maxLength);
  ShowStartOfText(edit);
  return edit;
}

QPushButton* MakePanelButton(QWidget* parent, const char* name, const QString& text, int left,
                             int top, int width) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(left, top, width, 25);
  button->setAutoDefault(true);  // Enter on a focused button presses it
  return button;
}

}  // namespace zelka

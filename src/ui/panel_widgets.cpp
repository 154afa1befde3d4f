#include "ui/panel_widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/typed_length.h"

namespace zelka {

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
  if (maxLength > 0) SetMaxTypedLength(edit, maxLength);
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

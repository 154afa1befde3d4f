/// @file
/// @brief Small builders for the controls of the floating panels.
#pragma once

#include <QEvent>
#include <QString>
#include <functional>
#include <initializer_list>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zelka {

/// A label at (left, top); bold and centred across `width` for a panel heading.
QLabel* MakePanelLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                       int width, bool heading = false);
/// An edit of the usual height whose typed text is limited to maxLength.
QLineEdit* MakePanelEdit(QWidget* parent, const char* name, const QString& text, int left, int top,
                         int width, int maxLength);
QPushButton* MakePanelButton(QWidget* parent, const char* name, const QString& text, int left,
                             int top, int width = 75);

/// Runs `action` when one of `keys` arrives at `widget` in an event of `type`
/// (QEvent::KeyPress or QEvent::KeyRelease; auto-repeated releases are left
/// out). With `consume` the event stops there; otherwise it travels on.
void OnKeys(QWidget* widget, QEvent::Type type, std::initializer_list<int> keys,
            std::function<void()> action, bool consume);

/// Esc pressed in `edit` undoes its last change and hides `panel`.
/// Widens the labels, check boxes and buttons placed by hand in `content` to
/// their whole text, moving what stands right of them on the same row along,
/// and lets `content` grow to hold them all: no caption is cut off.
void FitTextWidths(QWidget* content);

/// Text set by the program shows from its start: "0.78293097" rather than
/// its last digits.
void ShowStartOfText(QLineEdit* edit);

void UndoAndHideOnEscape(QLineEdit* edit, QWidget* panel);

/// Runs `action` on the press of any mouse button on an enabled `widget`,
/// also on the second press of a double-click; the event travels on.
void OnMousePress(QWidget* widget, std::function<void()> action);

}  // namespace zelka

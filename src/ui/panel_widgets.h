/// @file
/// @brief Small builders for the controls of the floating panels.
#pragma once

#include <QString>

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

}  // namespace zelka

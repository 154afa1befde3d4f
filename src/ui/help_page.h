/// @file
/// @brief The help page (F1): every command of the window's menus, toolbars
/// and buttons with its key, the keys and mouse actions of the section, and
/// the panels. Commands and keys are read from the window's own actions and
/// buttons as they are, so the page cannot disagree with them.
#pragma once

#include <QString>

class QMainWindow;

namespace zelka {

/// The page as HTML for the window as it is now.
QString HelpPageHtml(const QMainWindow& window);

/// Shows the page in a window of its own beside `window` (objectName
/// "helpPage", its text in the QTextBrowser "helpBrowser"), filled afresh.
void ShowHelpPage(QMainWindow& window);

}  // namespace zelka

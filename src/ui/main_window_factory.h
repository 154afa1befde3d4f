/// @file
/// @brief Making the program's main window. The window's class is known only
/// to its own source file: the program and the tests hold it as a QMainWindow,
/// drive it through its menus, buttons and keys (found by object name), and
/// read back what an operation did in the Session it shows.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <memory>

namespace zelka {

struct Session;

/// The main window with its hidden options dialog. When `arguments` (the
/// command line without the program name) is not empty, its files are opened
/// as `zelka FILE [REFLECTIONS] [--plane-atoms A,B,C] [--export-image OUT]`
/// opens them.
std::unique_ptr<QMainWindow> MakeMainWindow(const QStringList& arguments = {});

/// The session shown by a window made by MakeMainWindow.
Session& WindowSession(QMainWindow& window);

}  // namespace zelka

/// @file
/// @brief The "Save Atoms", "Save CIF" and "Save GRD Map" commands of the File menu.
#pragma once

class QWidget;

namespace zelka {
struct Session;

/// Each command asks for a file name (default extension and "*.ext"), calls
/// its writer and reports a failure in a message box.
class SaveCommands {
 public:
  /// `dialogParent` parents the file dialogs.
  SaveCommands(Session& session, QWidget* dialogParent)
      : session_(session), dialogParent_(dialogParent) {}

  /// "Save Atoms": clears the atom list's unsaved mark only when the file was written.
  void saveAtoms();
  void saveCif();
  void saveGridMap();

 private:
  Session& session_;
  QWidget* dialogParent_;
};

}  // namespace zelka

/// @file
/// @brief The "Save Atoms", "Save CIF" and "Save GRD Map" commands of the File menu.
#pragma once

#include <QString>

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
  /// "Save CIF" (Ctrl+S): the structure again into the CIF it was last saved
  /// to in this session; the first time (and for another structure) it asks
  /// as "Save CIF As..." does. The file opened is never written over
  /// unasked: it may hold far more than the CIF written here.
  void saveCif();
  /// "Save CIF As..." (Ctrl+Shift+S): asks for the file every time.
  void saveCifAs();
  void saveGridMap();
  /// A new structure: the next "Save CIF" asks again.
  void forgetSavedFile() { savedCif_.clear(); }

 private:
  Session& session_;
  QWidget* dialogParent_;
  QString savedCif_;  ///< where "Save CIF" wrote the structure last
};

}  // namespace zelka

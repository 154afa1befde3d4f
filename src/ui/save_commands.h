/// @file
/// @brief The "Save Atoms", "Save CIF" and "Save GRD Map" commands of the File menu.
#pragma once

#include <QObject>

namespace zelka {

class TForm1;

/// Connects the three menu items of the main window to their commands. Each
/// asks for a file name (default extension and "*.ext"), calls its writer and
/// reports a failure in a message box.
class SaveCommands : public QObject {
  Q_OBJECT

 public:
  explicit SaveCommands(TForm1& form);

  /// "Save Atoms": clears the atom list's unsaved mark only when the file was written.
  void SaveAs1Click();
  void SaveCIFClick();
  void SaveMapClick();

 private:
  TForm1& form_;
};

}  // namespace zelka

#include "ui/save_commands.h"

#include <QString>
#include <string>

#include "files/atom_file_writer.h"
#include "files/cif_writer.h"
#include "files/grd_writer.h"
#include "ui/file_dialogs.h"
#include "ui/message_boxes.h"
#include "ui/session.h"

namespace zelka {

namespace {

// The save dialog with a default extension ("ATM") and the name "*.atm";
// empty when the user cancels.
QString AskSaveName(QWidget* parent, const char* extension) {
  FileDialogRequest request;
  request.save = true;
  request.defaultExtension = QString::fromLatin1(extension);
  request.fileName = QStringLiteral("*.") + request.defaultExtension.toLower();
  return RunFileDialog(parent, request);
}

}  // namespace

void SaveCommands::saveAtoms() {
  const QString name = AskSaveName(dialogParent_, "ATM");
  if (name.isEmpty()) return;
  if (WriteAtomFile(session_.atoms, session_.model, name.toStdString()) == 1) {
    session_.atoms.unsaved = 0;
  } else {
    ShowMessage(QStringLiteral("Zelka: Error Saving Atoms! "));
  }
}

void SaveCommands::saveCif() {
  const QString name = AskSaveName(dialogParent_, "CIF");
  if (name.isEmpty()) return;
  if (WriteCif(session_.model, session_.atoms, name.toStdString()) != 1) {
    ShowMessage(QStringLiteral("Zelka: Error Saving CIF! "));
  }
}

void SaveCommands::saveGridMap() {
  const QString name = AskSaveName(dialogParent_, "GRD");
  if (name.isEmpty()) return;
  if (WriteGrdFile(session_.model.grid, session_.model.crystal.cell(), name.toStdString()) != 1) {
    ShowMessage(QStringLiteral("Zelka: Error Saving Map! "));
  }
}

}  // namespace zelka

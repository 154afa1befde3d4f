/*
 * Handles the File menu's save commands. Each asks for a name with a default extension, converts
 * it to the file system's 8-bit encoding and calls a writer; a failure is shown in a box. Save CIF
 * remembers the last name it wrote to successfully and writes there again without asking.
 */
#include "ui/save_commands.h"

#include <QFile>
#include <QString>
#include <string>

#include "core/saving.h"
#include "ui/file_dialogs.h"
#include "ui/message_boxes.h"
#include "core/session.h"

namespace zelka {

namespace {

// The save dialog with a default extension ("ATM") and the name "*.atm";
// empty when the user cancels.
QString AskSaveName(QWidget* parent, const char* extension) {
  FileDialogRequest request;
  request.save = true;
  request.defaultExtension = QString::fromLatin1(extension);
  // The extension gives the filter name, so "CIF" becomes "*.cif".
  request.fileName = QStringLiteral("*.") + request.defaultExtension.toLower();
  return RunFileDialog(parent, request);
}

}  // namespace

void SaveCommands::saveAtoms() {
  const QString name = AskSaveName(dialogParent_, "ATM");
  if (name.isEmpty()) return;
  // A failed save keeps the unsaved mark.
  if (Status saved = SaveAtoms(session_, QFile::encodeName(name).toStdString()); !saved)
    ShowFailure(QStringLiteral("Saving Atoms"), saved.reason());
}

void SaveCommands::saveCif() {
  // With no remembered name, the command falls through to the Save As dialog.
  if (savedCif_.isEmpty()) return saveCifAs();
  if (Status saved = SaveCif(session_, QFile::encodeName(savedCif_).toStdString()); !saved)
    ShowFailure(QStringLiteral("Saving CIF"), saved.reason());
}

void SaveCommands::saveCifAs() {
  const QString name = AskSaveName(dialogParent_, "CIF");
  if (name.isEmpty()) return;
  if (Status saved = SaveCif(session_, QFile::encodeName(name).toStdString()); !saved) {
    ShowFailure(QStringLiteral("Saving CIF"), saved.reason());
    return;
  }
  // The name is remembered only after a successful write, so a failed Save As keeps the earlier
  // target.
  savedCif_ = name;
}

void SaveCommands::saveGridMap() {
  const QString name = AskSaveName(dialogParent_, "GRD");
  if (name.isEmpty()) return;
  const std::string path = QFile::encodeName(name).toStdString();
  if (Status saved = SaveMap(session_.model, path, MapFormat::Grd); !saved)
    ShowFailure(QStringLiteral("Saving Map"), saved.reason());
}

}  // namespace zelka

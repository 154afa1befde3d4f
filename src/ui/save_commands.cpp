#include "ui/save_commands.h"

#include <QAction>
#include <string>

#include "files/atom_file_writer.h"
#include "files/cif_writer.h"
#include "files/grd_writer.h"
#include "ui/file_dialogs.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"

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

SaveCommands::SaveCommands(TForm1& form) : QObject(&form), form_(form) {
  setObjectName(QStringLiteral("SaveCommands"));
  connect(form.SaveAtoms1, &QAction::triggered, this, [this] { SaveAs1Click(); });
  connect(form.SaveCIF1, &QAction::triggered, this, [this] { SaveCIFClick(); });
  connect(form.SaveGRD1, &QAction::triggered, this, [this] { SaveMapClick(); });
}

void SaveCommands::SaveAs1Click() {
  const QString name = AskSaveName(&form_, "ATM");
  if (name.isEmpty()) return;
  if (WriteAtomFile(form_.Atoms(), form_.Model(), name.toStdString()) == 1) {
    form_.Atoms().unsaved = 0;
  } else {
    ShowMessage(QStringLiteral("Zelka: Error Saving Atoms! "));
  }
}

void SaveCommands::SaveCIFClick() {
  const QString name = AskSaveName(&form_, "CIF");
  if (name.isEmpty()) return;
  if (WriteCif(form_.Model(), form_.Atoms(), name.toStdString()) != 1) {
    ShowMessage(QStringLiteral("Zelka: Error Saving CIF! "));
  }
}

void SaveCommands::SaveMapClick() {
  const QString name = AskSaveName(&form_, "GRD");
  if (name.isEmpty()) return;
  if (WriteGrdFile(form_.Model().grid, form_.Model().crystal.cell(), name.toStdString()) != 1) {
    ShowMessage(QStringLiteral("Zelka: Error Saving Map! "));
  }
}

}  // namespace zelka

#include "ui/file_dialogs.h"

#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <utility>

namespace zelka {

namespace {

FileDialogHandler& CurrentHandler() {
  static FileDialogHandler handler;
  return handler;
}

QString& Document() {
  static QString path;
  return path;
}

}  // namespace

void SetDocumentPath(const QString& path) { Document() = path; }

QString DocumentPath() { return Document(); }

FileDialogRequest CompletedRequest(const FileDialogRequest& given) {
  FileDialogRequest request = given;
  if (Document().isEmpty()) return request;
  const QFileInfo document(Document());
  if (request.directory.isEmpty()) request.directory = document.absolutePath();
  // "*.png" becomes "structure.png" in the structure's folder.
  if (request.save && !request.defaultExtension.isEmpty() &&
      (request.fileName.isEmpty() || request.fileName.startsWith(QLatin1Char('*'))))
    request.fileName = document.completeBaseName() + QLatin1Char('.') +
                       request.defaultExtension.toLower();
  return request;
}

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
  return std::exchange(CurrentHandler(), std::move(handler));
}

QString RunFileDialog(QWidget* parent, const FileDialogRequest& given) {
  const FileDialogRequest request = CompletedRequest(given);
  if (CurrentHandler()) return CurrentHandler()(request);
  QFileDialog dialog(parent);
  if (!request.title.isEmpty()) dialog.setWindowTitle(request.title);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(request.defaultExtension.toLower());
  QString filter = request.filter;
  if (filter.isEmpty() && !request.defaultExtension.isEmpty())
    filter = request.defaultExtension.toUpper() + " files (*." +
             request.defaultExtension.toLower() + ")";
  if (!filter.isEmpty()) {
    QStringList filters = filter.split(QStringLiteral(";;"));
    if (!filters.contains(QStringLiteral("All files (*)"))) filters << QStringLiteral("All files (*)");
    dialog.setNameFilters(filters);
  }
  if (!request.directory.isEmpty()) dialog.setDirectory(request.directory);
  // A pattern such as "*.cif" is a filter, not a name to preselect.
  if (!request.fileName.isEmpty() && !request.fileName.contains('*'))
    dialog.selectFile(request.directory.isEmpty()
                          ? request.fileName
                          : QDir(request.directory).filePath(request.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace zelka

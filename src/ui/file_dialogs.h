/// @file
/// @brief The file open and save dialogs, with a seam that lets tests give the
/// chosen file name instead of a blocking dialog.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace zelka {

struct FileDialogRequest {
  bool save = false;         ///< a save dialog (asks before overwriting) or an open dialog
  QString title;             ///< the dialog's caption; empty for the toolkit's own
  QString defaultExtension;  ///< added to a name typed without one, e.g. "CIF"
  QString fileName;          ///< the name shown at the start, e.g. "*.cif"
  QString filter;            ///< optional name filters separated by ";;", e.g. "CIF files (*.cif)"
  QString directory;         ///< the folder shown first; empty for the toolkit's choice
};

/// Answers a dialog: the chosen file name, or an empty string for Cancel.
using FileDialogHandler = std::function<QString(const FileDialogRequest& request)>;

/// Installs a handler that replaces every file dialog; an empty handler
/// restores the real dialogs. Returns the handler installed before.
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

/// The structure file being worked on: dialogs that name no folder start in
/// its folder, and a save dialog that names no file suggests its name with the
/// dialog's own extension. Empty before a file is opened.
void SetDocumentPath(const QString& path);
QString DocumentPath();

/// The request as the dialog shows it: the folder and the suggested name
/// filled in from the document where the request leaves them open.
FileDialogRequest CompletedRequest(const FileDialogRequest& request);

/// Runs the dialog (or the installed handler) on the completed request;
/// empty when the user cancels.
/// An open dialog accepts only existing files; a save dialog asks before it
/// overwrites one.
QString RunFileDialog(QWidget* parent, const FileDialogRequest& request);

}  // namespace zelka

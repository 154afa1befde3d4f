/*
 * Every box goes through RunBox. If a handler was installed with SetMessageHandler, RunBox passes
 * it the kind and the text. Otherwise it runs a modal QMessageBox over the active window,
 * captioned with the application's display name. The handler is one process-wide static.
 */
#include "ui/message_boxes.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <utility>

namespace zelka {

namespace {

// Starts empty, so the real dialogs show until a handler is installed.
MessageHandler& CurrentHandler() {
  static MessageHandler handler;
  return handler;
}

// Runs the box (or the installed handler); true when the answer is Yes.
bool RunBox(MessageKind kind, const QString& text) {
  if (CurrentHandler()) return CurrentHandler()(kind, text);
  // A question gets the question icon, an error the critical icon, and a plain message no icon.
  const QMessageBox::Icon icon = kind == MessageKind::Question ? QMessageBox::Question
                                 : kind == MessageKind::Error  ? QMessageBox::Critical
                                                               : QMessageBox::NoIcon;
  const QMessageBox::StandardButtons buttons =
      kind == MessageKind::Question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
  QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttons,
                  QApplication::activeWindow());
  // Boxes with only an Ok button always return false.
  return box.exec() == QMessageBox::Yes;
}

}  // namespace

MessageHandler SetMessageHandler(MessageHandler handler) {
  // Returning the previous handler lets a test put it back when it finishes.
  return std::exchange(CurrentHandler(), std::move(handler));
}

void ShowMessage(const QString& text) { RunBox(MessageKind::Plain, text); }

bool AskYesNo(const QString& text) { return RunBox(MessageKind::Question, text); }

void ShowErrorBox(const QString& text) { RunBox(MessageKind::Error, text); }

QString ReasonText(const std::string& reason) {
  // decodeName reads the bytes in the local file-name encoding.
  return QFile::decodeName(QByteArray::fromStdString(reason));
}

void ShowFailure(const QString& what, const std::string& reason) {
  ShowMessage(QStringLiteral("Zelka: Error %1! ").arg(what) + ReasonText(reason));
}

}  // namespace zelka

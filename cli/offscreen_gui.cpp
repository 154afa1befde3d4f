/*
 * Starts a Qt GUI application with no display: the offscreen platform is chosen only when
 * QT_QPA_PLATFORM is unset or empty, and the installed handler drops the XDG_RUNTIME_DIR warning
 * while passing every other message to the handler it replaced, or to standard error when there
 * was none.
 */
#include "offscreen_gui.h"

#include <cstdio>

namespace zelka {

namespace {

QtMessageHandler previousHandler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (previousHandler) {
    previousHandler(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

}  // namespace

std::unique_ptr<QGuiApplication> StartOffscreenGui(const char* name) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  previousHandler = qInstallMessageHandler(QuietHandler);
  // QGuiApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char program[64];
  // A name longer than 63 characters is cut to fit the static buffer.
  std::snprintf(program, sizeof program, "%s", name);
  static char* argv[] = {program, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace zelka

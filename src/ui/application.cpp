#include "ui/application.h"

#include <exception>

#include "ui/message_boxes.h"

namespace zelka {

ZelkaApplication::ZelkaApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The title of the application captions its message boxes.
  setApplicationName(QStringLiteral("Zelka"));
  // The user's settings go to ~/.config/Zelka/Zelka.conf.
  setOrganizationName(QStringLiteral("Zelka"));
}

bool ZelkaApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowErrorBox(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    ShowErrorBox(QStringLiteral("Unknown error"));
  }
  return false;
}

}  // namespace zelka

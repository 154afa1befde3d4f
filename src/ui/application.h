/// @file
/// @brief The application object: shows an error raised in an event handler in
/// the standard error box, after which the application goes on.
#pragma once

#include <QApplication>

namespace zelka {

class ZelkaApplication : public QApplication {
  Q_OBJECT
 public:
  ZelkaApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace zelka

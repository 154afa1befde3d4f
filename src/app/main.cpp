// Zelka: program start. Creates the main window, then the hidden options
// dialog, and runs the message loop until the main window closes.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/options_dialog.h"

using namespace zelka;

namespace {

// Without any display the toolkit would abort with a message about platform
// plugins; say plainly what is missing instead.
bool HasDisplay(int argc, char** argv) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (!HasDisplay(argc, argv)) {
    std::fprintf(stderr,
                 "zelka: no display found. The window needs a graphical session (X11 or Wayland);\n"
                 "zelka-cli works without one, e.g. zelka-cli info FILE.cif\n");
    return 1;
  }
  ZelkaApplication app(argc, argv);
  try {
    TForm1 form1(app.arguments().mid(1));
    // Form2 stays on top of the main window; it must not keep the
    // application alive once the main window has closed.
    auto* form2 = new TForm2(MakeWindowLink(form1), &form1);
    form2->setAttribute(Qt::WA_QuitOnClose, false);
    form1.Form2 = form2;
    form1.show();
    return app.exec();
  } catch (const std::exception& error) {
    ShowErrorBox(QString::fromLocal8Bit(error.what()));
  }
  return 0;
}

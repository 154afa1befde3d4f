// Zelka: program start. Answers --help and --version on the terminal, else
// creates the main window (with its hidden options dialog) and runs the
// message loop until the main window closes.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "ui/application.h"
#include "ui/main_window_factory.h"
#include "ui/message_boxes.h"
#include "ui/settings_store.h"

using namespace zelka;

namespace {

const char* const Usage =
    "Usage: zelka [--plane-atoms A,B,C] [--export-image OUT.png] [STRUCTURE [REFLECTIONS]]\n"
    "  Opens the Zelka window. STRUCTURE (a CIF) is opened at start as File >\n"
    "  Open CIF does; REFLECTIONS (an .fcf) is loaded with it in the same step.\n"
    "  --plane-atoms A,B,C  load all of STRUCTURE, calculate its map and lay the\n"
    "                       section through the three atoms\n"
    "  --export-image OUT.png  write the first picture as File > Export Image\n"
    "                       (PNG 1x) does, at the window's size, and exit\n"
    "  --help               show this text and exit\n"
    "  --version            show the version and exit\n"
    "  (Qt's own options, such as -platform NAME, are taken as well)\n"
    "\n"
    "The calculations without a window: zelka-cli help\n";

// --help and --version answer before the toolkit starts, so that they work
// without a display and never open a window. Returns the exit status, or -1
// when the window is to start.
int AnswerOnTerminal(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("zelka %s\n", ZELKA_VERSION);
      return 0;
    }
  }
  return -1;
}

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
  if (const int status = AnswerOnTerminal(argc, argv); status >= 0) return status;
  if (!HasDisplay(argc, argv)) {
    std::fprintf(stderr,
                 "zelka: no display found. The window needs a graphical session (X11 or Wayland);\n"
                 "zelka-cli works without one, e.g. zelka-cli info FILE.cif\n");
    return 1;
  }
  ZelkaApplication app(argc, argv);
  // The view and figure options, recent files and window geometry are kept
  // in the user's settings of the application.
  SetSettingsFile(QString());
  try {
    const std::unique_ptr<QMainWindow> window = MakeMainWindow(app.arguments().mid(1));
    window->show();
    return app.exec();
  } catch (const std::exception& error) {
    ShowErrorBox(QString::fromLocal8Bit(error.what()));
  }
  return 0;
}

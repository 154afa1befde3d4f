// Placeholder until the info command is built.
#include <cstdio>

#include "commands.h"

int RunInfo(const Args&) {
  std::fputs("zelka-cli info: not available in this build yet\n", stderr);
  return 1;
}

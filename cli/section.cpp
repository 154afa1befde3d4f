// Placeholder until the section command is built.
#include <cstdio>

#include "commands.h"

int RunSection(const Args&) {
  std::fputs("zelka-cli section: not available in this build yet\n", stderr);
  return 1;
}

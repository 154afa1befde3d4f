// Placeholder until the map command is built.
#include <cstdio>

#include "commands.h"

int RunMap(const Args&) {
  std::fputs("zelka-cli map: not available in this build yet\n", stderr);
  return 1;
}

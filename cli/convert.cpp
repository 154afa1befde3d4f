// Placeholder until the convert command is built.
#include <cstdio>

#include "commands.h"

int RunConvert(const Args&) {
  std::fputs("zelka-cli convert: not available in this build yet\n", stderr);
  return 1;
}

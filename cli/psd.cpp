// Placeholder until the psd command is built.
#include <cstdio>

#include "commands.h"

int RunPsd(const Args&) {
  std::fputs("zelka-cli psd: not available in this build yet\n", stderr);
  return 1;
}

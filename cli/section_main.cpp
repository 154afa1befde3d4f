// zelka-cli-section: the section command of zelka-cli as a program of its
// own, which zelka-cli runs for "zelka-cli section ARGS".
#include <cstdio>
#include <exception>

#include "commands.h"

int main(int argc, char** argv) {
  try {
    return zelka::RunSection(zelka::Args(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelka-cli section: %s\n", e.what());
    return 1;
  }
}

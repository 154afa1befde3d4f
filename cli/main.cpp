// zelka-cli: the headless face of Zelka. Each subcommand lives in its own file.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "commands.h"

namespace zelka {

namespace {

const char* const Usage =
    "Usage: zelka-cli COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  symops SYMBOL      list the symmetry operations of a space group\n"
    "                     (H-M symbol or number; \"Hall SYMBOL\" for a Hall symbol)\n"
    "  info FILE          blocks, cell, symmetry, atoms and reflections of a CIF\n"
    "  map STRUCTURE      calculate a grid map by FFT and print its extremes\n"
    "  section STRUCTURE  render a section through the map or structure as PNG\n"
    "  psd STRUCTURE      pore-size distribution and porosity of the grid map\n"
    "  peaks STRUCTURE    highest maxima and deepest minima of the grid map\n"
    "  pores FILE...      hard-sphere pore analysis (LCD, PLD, volumes, surface)\n"
    "  convert STRUCTURE  write the structure as an atom file or a CIF\n"
    "  help               show this text\n"
    "  --version          show the version of zelka-cli\n"
    "\n"
    "Run 'zelka-cli COMMAND --help' for the options of a command.\n";

// Runs the command named by argv[1]; returns the exit status.
int RunCommandLine(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(Usage, stderr);
    return 1;
  }
  const std::string command = argv[1];
  if (command == "help" || command == "--help" || command == "-h") {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (command == "--version") {
    std::printf("zelka-cli %s\n", ZELKA_VERSION);
    return 0;
  }
  Args args(argv + 2, argv + argc);
  try {
    if (command == "symops") return RunSymops(args);
    if (command == "info") return RunInfo(args);
    if (command == "map") return RunMap(args);
    if (command == "section") return RunSection(args);
    if (command == "psd") return RunPsd(args);
    if (command == "convert") return RunConvert(args);
    if (command == "peaks") return RunPeaks(args);
    if (command == "pores") return RunPores(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelka-cli %s: %s\n", command.c_str(), e.what());
    return 1;
  }
  std::fprintf(stderr, "zelka-cli: unknown command '%s'\n\n%s", command.c_str(), Usage);
  return 1;
}

}  // namespace

}  // namespace zelka

int main(int argc, char** argv) { return zelka::RunCommandLine(argc, argv); }

// zelka-cli-section: the section command of zelka-cli as a program of its
// own, which zelka-cli runs for "zelka-cli section ARGS" once it has read
// them without complaint.
#include <cstdio>
#include <exception>

#include "command_table.h"
#include "commands.h"
#include "option_table.h"

int main(int argc, char** argv) {
  using namespace zelka;
  const Result<ParsedArgs> parsed = ParseCommandArgs(SectionCommand(), Args(argv + 1, argv + argc));
  if (!parsed) return UsageFailure("section", parsed.reason());
  if (parsed->help) {
    std::fputs(CommandHelp(SectionCommand()).c_str(), stdout);
    return ExitSuccess;
  }
  try {
    return RunSection(*parsed);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelka-cli section: %s\n", e.what());
    return ExitFailure;
  }
}

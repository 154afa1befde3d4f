// zelka-cli: the headless face of Zelka. Each subcommand lives in its own
// file; its options are a table in command_table.cpp.
#include <cstdio>
#include <exception>
#include <string>

#include "command_table.h"
#include "commands.h"
#include "option_table.h"

namespace zelka {

namespace {

// The command list comes from AllCommands, so a command appears here as soon as it is in the
// table.
std::string Usage() {
  std::string text =
      "Usage: zelka-cli COMMAND [ARGS]\n"
      "  The calculations of the Zelka window without a display.\n"
      "\n"
      "Commands:\n";
  for (const CommandSpec* spec : AllCommands()) {
    std::string line = "  " + std::string(spec->name) + " " + std::string(spec->operands);
    // Pads each line to at least 21 characters so the summaries line up, and adds at least two
    // spaces when it is longer: a 10-character line becomes 21, a 25-character one 27.
    line.resize(std::max<std::size_t>(line.size() + 2, 21), ' ');
    text += line + std::string(spec->summary) + "\n";
  }
  text +=
      "  help [COMMAND]     this text, or the options of COMMAND\n"
      "\n"
      "Options:\n"
      "  --version          the version of zelka-cli\n"
      "\n"
      "Run 'zelka-cli help COMMAND' (or 'zelka-cli COMMAND --help') for the options of a\n"
      "command. A FILE may be '-' for standard input or output, and an input may be\n"
      "gzip-compressed. Exit status: 0 done, 1 failed (the reason names the file),\n"
      "2 used wrongly (unknown or missing options).\n";
  return text;
}

// Maps a table entry to its runner by name. Section never reaches here because RunCommandLine
// hands it to LaunchSection first, and a table entry with no runner here ends as a usage failure.
int Dispatch(const CommandSpec& spec, const ParsedArgs& parsed) {
  const std::string_view name = spec.name;
  if (name == "symops") return RunSymops(parsed);
  if (name == "info") return RunInfo(parsed);
  if (name == "map") return RunMap(parsed);
  if (name == "psd") return RunPsd(parsed);
  if (name == "convert") return RunConvert(parsed);
  if (name == "peaks") return RunPeaks(parsed);
  if (name == "pores") return RunPores(parsed);
  return UsageFailure(name, "no such command");
}

// Runs the command named by argv[1]; returns the exit status.
int RunCommandLine(int argc, char** argv) {
  // With no command at all, the usage text goes to standard error and the status is 2.
  if (argc < 2) {
    std::fputs(Usage().c_str(), stderr);
    return ExitUsage;
  }
  const std::string command = argv[1];
  if (command == "--version") {
    std::printf("zelka-cli %s\n", ZELKA_VERSION);
    return ExitSuccess;
  }
  if (command == "help" || command == "--help" || command == "-h") {
    if (argc == 2) {
      std::fputs(Usage().c_str(), stdout);
      return ExitSuccess;
    }
    const CommandSpec* spec = FindCommand(argv[2]);
    // Two cases share this branch: extra arguments after help, or an unknown name. Only the
    // unknown name reprints the usage, after the message.
    if (!spec || argc > 3) {
      std::fprintf(stderr, "zelka-cli help: %s\n", argc > 3 ? "help takes one COMMAND"
                                                             : ("no command '" + std::string(argv[2]) +
                                                                "'; the commands:").c_str());
      if (argc <= 3) std::fputs(Usage().c_str(), stderr);
      return ExitUsage;
    }
    std::fputs(CommandHelp(*spec).c_str(), stdout);
    return ExitSuccess;
  }
  const CommandSpec* spec = FindCommand(command);
  if (!spec) {
    std::fprintf(stderr, "zelka-cli: unknown command '%s'\n\n%s", command.c_str(), Usage().c_str());
    return ExitUsage;
  }
  // The command's own arguments begin after its name, at argv[2].
  const Args args(argv + 2, argv + argc);
  Result<ParsedArgs> parsed = ParseCommandArgs(*spec, args);
  // Options are parsed and checked against the table before any command runs; a parse failure is a
  // usage error with status 2.
  if (!parsed) return UsageFailure(spec->name, parsed.reason());
  if (parsed->help) {
    std::fputs(CommandHelp(*spec).c_str(), stdout);
    return ExitSuccess;
  }
  // Any std::exception thrown by a command becomes status 1 with its message, instead of ending
  // the program.
  try {
    // The section draws with Qt in a program of its own; its arguments are
    // known good here.
    if (spec->name == "section") return LaunchSection(args);
    return Dispatch(*spec, *parsed);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelka-cli %s: %s\n", command.c_str(), e.what());
    return ExitFailure;
  }
}

}  // namespace

}  // namespace zelka

// main only forwards to RunCommandLine, whose result is the exit status.
int main(int argc, char** argv) { return zelka::RunCommandLine(argc, argv); }

/// @file
/// @brief The command line's one argument parser: each command is described
/// by a table of its options, from which its arguments are read, its help
/// text is written (and from that the man page and the shell completion).
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands.h"
#include "model/result.h"

namespace zelka {

/// What an option takes after its name.
enum class OptionValue {
  None,    ///< nothing: a flag
  Text,    ///< any text (labels, lists, specifications the command reads)
  Input,   ///< a file to read; "-" is standard input
  Output,  ///< a file to write; "-" is standard output
  Number,  ///< a finite number within [low, high]
  Whole,   ///< a whole number within [low, high]
  Choice,  ///< one of the words of `value`, which are separated by '|'
};

/// One row of a command's option table.
struct OptionSpec {
  OptionSpec(std::string_view name, OptionValue kind, std::string_view value, std::string_view help,
             std::string_view fallback = {}, double low = -std::numeric_limits<double>::infinity(),
             double high = std::numeric_limits<double>::infinity(), bool repeatable = false)
      : name(name), kind(kind), value(value), help(help), fallback(fallback), low(low),
        high(high), repeatable(repeatable) {}

  std::string_view name;  ///< "--grid"
  OptionValue kind;
  std::string_view value;     ///< the value's name in the help ("S"), or the choices
  std::string_view help;      ///< what the option does, as sentences; wrapped for the terminal
  std::string_view fallback;  ///< the default as the help states it; empty: none stated
  double low, high;           ///< range of Number and Whole
  bool repeatable;  ///< every value counts; otherwise the last one given
};

/// Options shown together under a heading in the help.
struct OptionGroup {
  std::string_view title;  ///< "Map options"
  std::vector<OptionSpec> options;
};

/// A command: its name, operands, help texts and option table.
struct CommandSpec {
  std::string_view name;      ///< "map"
  std::string_view operands;  ///< "STRUCTURE"; one word per operand taken; a last
                              ///< word ending in "..." ("FILE...") takes one or more
  std::string_view summary;   ///< one line for `zelka-cli help`
  std::string_view description;
  std::vector<OptionGroup> groups;
  std::string_view notes;  ///< text after the options; may be empty

  const OptionSpec* Find(std::string_view option) const;
  int OperandCount() const;
};

/// The arguments of one command as its table reads them.
class ParsedArgs {
 public:
  std::vector<std::string> operands;
  bool help = false;  ///< --help or -h was given

  bool Has(std::string_view option) const;
  /// The last value given for the option; empty when it was not given.
  std::string Text(std::string_view option) const;
  /// Every value given for a repeatable option, in order.
  std::vector<std::string> Texts(std::string_view option) const;
  /// The option's number (Number or Whole), or `fallback` when not given.
  double Number(std::string_view option, double fallback) const;
  /// Whether any of the options given writes to standard output ("-").
  bool WritesStandardOutput(const CommandSpec& spec) const;

  void Add(std::string_view option, std::string value);

 private:
  std::vector<std::pair<std::string, std::string>> given_;
};

/// Reads a command's arguments against its table: "--name value" and
/// "--name=value", flags, "--" before operands that start with '-', and "-" as
/// an operand. A failure is a usage error whose reason names the option:
/// "unknown option --bogus", "--grid needs a value", "--grid: 'x' is not a
/// number", a missing or extra operand.
Result<ParsedArgs> ParseCommandArgs(const CommandSpec& spec, const Args& args);

/// The help text of a command, from its table: usage line, description, the
/// options by group (with their defaults) and the notes.
std::string CommandHelp(const CommandSpec& spec);

/// Prints "zelka-cli COMMAND: reason" and where to find the options on
/// standard error; returns the usage exit status, 2.
int UsageFailure(std::string_view command, const std::string& reason);

/// Prints "zelka-cli COMMAND: FILE: reason" on standard error (the file only
/// when the reason does not already start with it); returns the failure exit
/// status, 1.
int RunFailure(std::string_view command, const std::string& file, const std::string& reason);

/// Reads a finite number that fills the whole text; false otherwise.
bool ReadFiniteNumber(const std::string& text, double& value);

}  // namespace zelka

/*
 * Reads and checks a command's arguments against its CommandSpec table, and writes its help text
 * from the same table. ParseCommandArgs walks the arguments once, looks each option up with
 * CommandSpec::Find, checks its value with CheckValue and stores name and value in order in
 * ParsedArgs. The accessors Has, Text, Texts and Number then search that ordered list, Text
 * keeping the last value given. CommandHelp lays the table out with Wrap and WrapParagraphs, and
 * UsageFailure and RunFailure print errors on standard error and return the exit statuses.
 */
#include "option_table.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "files/input_bytes.h"

namespace zelka {

namespace {

constexpr std::size_t HelpWidth = 79;
constexpr std::size_t TextColumn = 22;

// The words of `text`, filled into lines of at most HelpWidth characters, the
// first starting at `column` of the current line, each after it indented.
void Wrap(std::string& out, std::string_view text, std::size_t column, std::size_t indent) {
  // at is the current column; the first word is never moved to a new line, and a word longer than
  // the line still goes out whole.
  std::size_t at = column;
  bool first = true;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ') ++end;
    if (end == i) break;
    const std::string_view word = text.substr(i, end - i);
    // A word that would end past the width starts an indented line: at column 75, a four-letter
    // word needs 75 + 1 + 4 = 80 > 79.
    if (!first && at + 1 + word.size() > HelpWidth) {
      out += '\n';
      out.append(indent, ' ');
      at = indent;
    } else if (!first) {
      out += ' ';
      ++at;
    }
    out += word;
    at += word.size();
    first = false;
    i = end;
  }
  // Always ends the line, so empty text still gives one newline.
  out += '\n';
}

// Each paragraph of `text` (separated by '\n') wrapped on its own.
void WrapParagraphs(std::string& out, std::string_view text, std::size_t indent) {
  std::size_t from = 0;
  // Going on while from <= size turns a trailing '\n' into a blank line and empty text into one;
  // "a\n\nb" gives a, a blank line and b.
  while (from <= text.size()) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    if (end == from) {
      out += '\n';
      from = end + 1;
      continue;
    }
    out.append(indent, ' ');
    Wrap(out, text.substr(from, end - from), indent, indent);
    from = end + 1;
  }
}

std::string OptionTag(const OptionSpec& option) {
  std::string tag(option.name);
  // A flag shows its name alone; other options add their value's name, as in "--grid S".
  if (option.kind != OptionValue::None) tag += " " + std::string(option.value);
  return tag;
}

std::string NumberText(double v) {
  char text[32];
  // %.15g prints 0.5 as 0.5 and 1000000 without an exponent.
  std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}

// The value's check for its kind: empty when it is acceptable, else why not.
std::string CheckValue(const OptionSpec& option, const std::string& value) {
  const std::string name(option.name);
  switch (option.kind) {
    case OptionValue::None:
    case OptionValue::Text:
      return {};
    case OptionValue::Input:
    case OptionValue::Output:
      return value.empty() ? name + " needs a file name" : std::string{};
    case OptionValue::Choice: {
      std::string_view choices = option.value;
      while (!choices.empty()) {
        const std::size_t bar = std::min(choices.find('|'), choices.size());
        if (choices.substr(0, bar) == value) return {};
        choices.remove_prefix(std::min(bar + 1, choices.size()));
      }
      // "a or b", "a, b or c"
      std::string list(option.value);
      // Lists the choices for the message: the last bar becomes " or " and the others ", ", so
      // "fobs|fcalc|diff" reads "fobs, fcalc or diff".
      const std::size_t last = list.rfind('|');
      if (last != std::string::npos) list.replace(last, 1, " or ");
      for (std::size_t bar = list.find('|'); bar != std::string::npos; bar = list.find('|'))
        list.replace(bar, 1, ", ");
      return name + " must be " + list + ", not '" + value + "'";
    }
    case OptionValue::Number:
    case OptionValue::Whole: {
      double v = 0;
      const bool whole = option.kind == OptionValue::Whole;
      // The whole text must be a finite number, and for Whole also integral, so "2.5" fails a
      // Whole option; when the read fails, v stays 0 but read is false anyway.
      const bool read = ReadFiniteNumber(value, v) && (!whole || v == std::trunc(v));
      // Bounds are inclusive; the infinite defaults let any finite number through.
      const bool inRange = v >= option.low && v <= option.high;
      if (read && inRange) return {};
      std::string what = whole ? "a whole number" : "a number";
      // The message states only finite bounds: low 1 with no high gives "a whole number of at
      // least 1".
      const bool low = std::isfinite(option.low), high = std::isfinite(option.high);
      if (low && high) {
        what += " from " + NumberText(option.low) + " to " + NumberText(option.high);
      } else if (low) {
        what += " of at least " + NumberText(option.low);
      } else if (high) {
        what += " of at most " + NumberText(option.high);
      }
      return name + " must be " + what + ", not '" + value + "'";
    }
  }
  return {};
}

}  // namespace

bool ReadFiniteNumber(const std::string& text, double& value) {
  // strtod would skip leading white space, so a leading space is refused here; trailing text is
  // caught by the end check.
  if (text.empty() || text.front() == ' ') return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // Overflow or underflow (ERANGE) and texts such as "inf" or "nan", which parse but are not
  // finite, are refused; value is left untouched on failure.
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Searches every group in order and returns the first option of that name, or nullptr.
const OptionSpec* CommandSpec::Find(std::string_view option) const {
  for (const OptionGroup& group : groups)
    for (const OptionSpec& spec : group.options)
      if (spec.name == option) return &spec;
  return nullptr;
}

// Counts space-separated words: "STRUCTURE" is 1, "A B FILE..." is 3.
int CommandSpec::OperandCount() const {
  int count = 0;
  bool inWord = false;
  for (char c : operands) {
    if (c != ' ' && !inWord) ++count;
    inWord = c != ' ';
  }
  return count;
}

bool ParsedArgs::Has(std::string_view option) const {
  for (const auto& [name, value] : given_)
    if (name == option) return true;
  return false;
}

std::string ParsedArgs::Text(std::string_view option) const {
  std::string last;
  for (const auto& [name, value] : given_)
    if (name == option) last = value;
  return last;
}

std::vector<std::string> ParsedArgs::Texts(std::string_view option) const {
  std::vector<std::string> all;
  for (const auto& [name, value] : given_)
    if (name == option) all.push_back(value);
  return all;
}

double ParsedArgs::Number(std::string_view option, double fallback) const {
  if (!Has(option)) return fallback;
  double v = fallback;
  // If the text did not read, v keeps fallback.
  ReadFiniteNumber(Text(option), v);  // checked when the arguments were read
  return v;
}

bool ParsedArgs::WritesStandardOutput(const CommandSpec& spec) const {
  for (const auto& [name, value] : given_) {
    const OptionSpec* option = spec.Find(name);
    if (option && option->kind == OptionValue::Output && value == StandardInputName) return true;
  }
  return false;
}

void ParsedArgs::Add(std::string_view option, std::string value) {
  given_.emplace_back(std::string(option), std::move(value));
}

Result<ParsedArgs> ParseCommandArgs(const CommandSpec& spec, const Args& args) {
  ParsedArgs parsed;
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // After "--", a bare "-", an empty argument or anything not starting with '-' is an operand.
    if (optionsEnd || a == "-" || a.empty() || a[0] != '-') {
      parsed.operands.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnd = true;
      continue;
    }
    // Help is noted and parsing goes on, so an unknown option still fails, but the operand checks
    // below are skipped.
    if (a == "--help" || a == "-h") {
      parsed.help = true;
      continue;
    }
    const std::size_t equals = a.find('=');
    // "--grid=0.5" splits into --grid and 0.5; without '=', the name is the whole argument.
    const std::string name = a.substr(0, equals);
    const OptionSpec* option = spec.Find(name);
    if (!option) return Failure{"unknown option " + name};
    std::string value;
    if (option->kind == OptionValue::None) {
      if (equals != std::string::npos) return Failure{name + " takes no value"};
    } else if (equals != std::string::npos) {
      value = a.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value even if it starts with '-', so "--k -1" works.
      value = args[++i];
    } else {
      return Failure{name + " needs a value"};
    }
    if (const std::string why = CheckValue(*option, value); !why.empty()) return Failure{why};
    parsed.Add(name, std::move(value));
  }
  if (parsed.help) return parsed;
  const int wanted = spec.OperandCount();
  // "FILE...": the last operand may be repeated.
  const bool repeated = spec.operands.size() >= 3 &&
                        spec.operands.substr(spec.operands.size() - 3) == "...";
  // Extra operands are refused unless the last operand word ends in "...", and the message names
  // the first one beyond the count.
  if (!repeated && static_cast<int>(parsed.operands.size()) > wanted) {
    return Failure{"unexpected argument '" + parsed.operands[static_cast<std::size_t>(wanted)] +
                   "'"};
  }
  if (static_cast<int>(parsed.operands.size()) < wanted) {
    // Skips one word per operand given to reach the first missing one: with "A B" and one operand,
    // "B is missing"; "FILE..." with none gives "FILE is missing".
    std::string_view words = spec.operands;
    for (std::size_t k = 0; k < parsed.operands.size(); ++k)
      words.remove_prefix(std::min(words.find(' ') + 1, words.size()));
    std::string_view missing = words.substr(0, words.find(' '));
    if (missing.size() > 3 && missing.substr(missing.size() - 3) == "...")
      missing.remove_suffix(3);
    return Failure{std::string(missing) + " is missing"};
  }
  // Standard input holds one input only.
  int standardInputs = 0;
  // Counts "-" among the operands and among the values of every Input option.
  for (const std::string& operand : parsed.operands) standardInputs += operand == "-";
  for (const OptionGroup& group : spec.groups)
    for (const OptionSpec& option : group.options)
      if (option.kind == OptionValue::Input)
        for (const std::string& value : parsed.Texts(option.name)) standardInputs += value == "-";
  if (standardInputs > 1) return Failure{"standard input (-) can be read only once"};
  return parsed;
}

std::string CommandHelp(const CommandSpec& spec) {
  std::string out = "Usage: zelka-cli " + std::string(spec.name);
  if (!spec.operands.empty()) out += " " + std::string(spec.operands);
  if (!spec.groups.empty()) out += " [options]";
  out += "\n";
  WrapParagraphs(out, spec.description, 2);
  for (const OptionGroup& group : spec.groups) {
    out += "\n" + std::string(group.title) + ":\n";
    for (const OptionSpec& option : group.options) {
      std::string line = "  " + OptionTag(option);
      std::string help(option.help);
      // The stated default is appended to the help text, so it is wrapped along with it.
      if (!option.fallback.empty()) help += " (default " + std::string(option.fallback) + ")";
      // A tag longer than 20 characters goes on its own line and its help starts on the next one
      // at column 22; "  --reflections FILE", exactly 20 characters, still shares its line.
      if (line.size() + 2 > TextColumn) {
        out += line + "\n";
        line.clear();
      }
      line.resize(TextColumn, ' ');
      out += line;
      Wrap(out, help, TextColumn, TextColumn);
    }
  }
  if (!spec.notes.empty()) {
    out += "\n";
    WrapParagraphs(out, spec.notes, 2);
  }
  return out;
}

int UsageFailure(std::string_view command, const std::string& reason) {
  // %.*s prints the string_view, which need not end in a null character.
  std::fprintf(stderr, "zelka-cli %.*s: %s\nRun 'zelka-cli help %.*s' for its options.\n",
               static_cast<int>(command.size()), command.data(), reason.c_str(),
               static_cast<int>(command.size()), command.data());
  return ExitUsage;
}

int RunFailure(std::string_view command, const std::string& file, const std::string& reason) {
  const std::string name = InputName(file);
  // The file is left out when there is none or when the reason already starts with InputName's
  // form of it and a colon, so a name is never printed twice.
  const bool named = file.empty() || reason.compare(0, name.size() + 1, name + ":") == 0;
  std::fprintf(stderr, "zelka-cli %.*s: %s%s%s\n", static_cast<int>(command.size()),
               command.data(), named ? "" : name.c_str(), named ? "" : ": ", reason.c_str());
  return ExitFailure;
}

}  // namespace zelka

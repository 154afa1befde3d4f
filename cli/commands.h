/// @file
/// @brief The subcommands of zelka-cli; each takes its arguments as its option
/// table read them (command_table.h) and returns the exit status.
#pragma once

#include <string>
#include <vector>

namespace zelka {

using Args = std::vector<std::string>;
class ParsedArgs;

/// Exit statuses: done, failed (a file or a calculation), used wrongly.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

int RunSymops(const ParsedArgs& args);
int RunInfo(const ParsedArgs& args);
int RunMap(const ParsedArgs& args);
int RunPsd(const ParsedArgs& args);
int RunConvert(const ParsedArgs& args);
int RunPeaks(const ParsedArgs& args);
int RunPores(const ParsedArgs& args);
/// Runs the section helper program with the arguments as given.
int LaunchSection(const Args& args);
/// The section command itself, in the helper program.
int RunSection(const ParsedArgs& args);

}  // namespace zelka

/// @file
/// @brief The option table of every zelka-cli command; the parser, the help
/// texts, the man page and the shell completion all read these.
#pragma once

#include <string_view>
#include <vector>

#include "option_table.h"

namespace zelka {

const CommandSpec& SymopsCommand();
const CommandSpec& InfoCommand();
const CommandSpec& MapCommand();
const CommandSpec& SectionCommand();
const CommandSpec& PsdCommand();
const CommandSpec& PeaksCommand();
const CommandSpec& PoresCommand();
const CommandSpec& ConvertCommand();

/// Every command, in the order `zelka-cli help` lists them.
const std::vector<const CommandSpec*>& AllCommands();

/// The command of that name; nullptr when there is none.
const CommandSpec* FindCommand(std::string_view name);

}  // namespace zelka

/// @file
/// @brief The subcommands of zelka-cli; each takes the arguments after its name.
#pragma once

#include <string>
#include <vector>

namespace zelka {

using Args = std::vector<std::string>;

int RunSymops(const Args& args);
int RunInfo(const Args& args);
int RunMap(const Args& args);
int RunSection(const Args& args);
int RunPsd(const Args& args);
int RunConvert(const Args& args);
int RunPeaks(const Args& args);
int RunPores(const Args& args);

}  // namespace zelka

// zelka-cli section runs the program zelka-cli-section: only that program
// draws the section with Qt.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "helper_program.h"

namespace zelka {

int LaunchSection(const Args& args) {
  Result<std::string> found = HelperProgram("zelka-cli-section");
  if (!found) {
    std::fprintf(stderr, "zelka-cli section: %s\n", found.reason().c_str());
    return ExitFailure;
  }
  std::string& path = *found;
  std::vector<char*> argv;
  argv.push_back(path.data());
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  execv(path.c_str(), argv.data());
  std::fprintf(stderr, "zelka-cli section: cannot run %s: %s\n", path.c_str(),
               std::strerror(errno));
  return ExitFailure;
}

}  // namespace zelka

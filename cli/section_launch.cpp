// zelka-cli section runs the program zelka-cli-section: only that program
// draws with Qt, so the other commands start without loading Qt's libraries
// (some thirty milliseconds a start). It sits beside this program in the build
// tree and in ZELKA_HELPER_DIR (relative to this program's folder) once
// installed.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"

namespace zelka {

int LaunchSection(const Args& args) {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  // Only the program found from this one: never one in the working folder.
  if (length <= 0) {
    std::fprintf(stderr, "zelka-cli section: cannot find the folder of this program: %s\n",
                 std::strerror(errno));
    return 1;
  }
  const std::string exe(self, static_cast<std::size_t>(length));
  const std::string folder = exe.substr(0, exe.rfind('/') + 1);
  std::string path = folder + "zelka-cli-section";
  if (access(path.c_str(), X_OK) != 0) path = folder + ZELKA_HELPER_DIR "/zelka-cli-section";
  std::vector<char*> argv;
  argv.push_back(path.data());
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  execv(path.c_str(), argv.data());
  std::fprintf(stderr, "zelka-cli section: cannot run %s: %s\n", path.c_str(),
               std::strerror(errno));
  return 1;
}

}  // namespace zelka

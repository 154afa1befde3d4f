/*
 * Finds and runs a helper program as a child process. HelperProgram works out the helper's path
 * from this executable's own location. RunHelper forks, writes the input to the child's standard
 * input through one pipe, and gathers its standard error through another. All input is written
 * before any message is read; then the child is reaped. Its exit status decides success, and its
 * messages become either the failure reason or, on success, text echoed to standard error.
 */
#include "helper_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace zelka {

Result<std::string> HelperProgram(const std::string& name) {
  char self[PATH_MAX];
  // One byte is kept spare because readlink does not add a terminator; the returned length builds
  // the std::string instead.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0)
    return Failure{"cannot find the folder of this program: " + std::string(std::strerror(errno))};
  const std::string exe(self, static_cast<std::size_t>(length));
  // The trailing slash is kept. A path with no slash yields an empty folder, because rfind's npos
  // plus one wraps to 0.
  const std::string folder = exe.substr(0, exe.rfind('/') + 1);
  const std::string beside = folder + name;
  if (access(beside.c_str(), X_OK) == 0) return beside;
  return folder + ZELKA_HELPER_DIR "/" + name;
}

Status RunHelper(const std::string& name, const std::vector<std::string>& arguments,
                 const std::string& input) {
  const Result<std::string> path = HelperProgram(name);
  if (!path) return Failure{path.reason()};
  std::vector<char*> argv;
  std::string program = *path;
  argv.push_back(program.data());
  // execv wants mutable char pointers, so the arguments are copied into strings owned here and
  // their buffers are pointed at.
  std::vector<std::string> args = arguments;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeEnds[2], messageEnds[2];
  if (pipe(pipeEnds) != 0) return Failure{"cannot start " + name + ": " + std::strerror(errno)};
  if (pipe(messageEnds) != 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return Failure{"cannot start " + name + ": " + std::strerror(errno)};
  }
  // Flushing before fork keeps buffered output from being written once by the parent and again by
  // the child.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    for (int end : {pipeEnds[0], pipeEnds[1], messageEnds[0], messageEnds[1]}) close(end);
    return Failure{"cannot start " + name + ": " + std::strerror(errno)};
  }
  if (child == 0) {
    dup2(pipeEnds[0], STDIN_FILENO);
    dup2(messageEnds[1], STDERR_FILENO);
    for (int end : {pipeEnds[0], pipeEnds[1], messageEnds[0], messageEnds[1]}) close(end);
    execv(program.c_str(), argv.data());
    std::fprintf(stderr, "cannot run %s: %s", program.c_str(), std::strerror(errno));
    // _exit skips the atexit handlers and stdio flushing that belong to the parent; the message
    // has already gone into the message pipe.
    _exit(127);
  }
  close(pipeEnds[0]);
  close(messageEnds[1]);
  // A helper that stops reading must not end this program with SIGPIPE.
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);
  std::size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = write(pipeEnds[1], input.data() + written, input.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(pipeEnds[1]);
  sigaction(SIGPIPE, &before, nullptr);
  // The helper's messages become the reason of its failure.
  std::string messages;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(messageEnds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Anything past 64 KiB is read but dropped, so the pipe keeps draining and the child never
    // blocks on a full pipe.
    if (messages.size() < 65536) messages.append(buffer, static_cast<std::size_t>(n));
  }
  close(messageEnds[0]);
  while (!messages.empty() && (messages.back() == '\n' || messages.back() == '\r'))
    messages.pop_back();
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return Failure{"lost " + name + ": " + std::strerror(errno)};
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    if (!messages.empty()) std::fprintf(stderr, "%s\n", messages.c_str());
    return {};
  }
  return Failure{messages.empty() ? name + " failed" : messages};
}

}  // namespace zelka

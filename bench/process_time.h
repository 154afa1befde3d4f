/// @file
/// @brief Wall-clock time of a whole child process, from spawn to exit.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

/// Runs args[0] with the arguments, its output sent to /dev/null; returns the
/// seconds from spawn to exit, or -1 when it cannot start or does not exit 0.
inline double ProcessSeconds(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const auto t1 = std::chrono::steady_clock::now();
  const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return ok ? std::chrono::duration<double>(t1 - t0).count() : -1;
}

/// The zelka-cli of an earlier build to time beside this one, from the
/// environment variable ZELKA_OLD_CLI; empty when it is not set.
inline std::string OldCliPath() {
  const char* path = std::getenv("ZELKA_OLD_CLI");
  return path != nullptr ? path : "";
}

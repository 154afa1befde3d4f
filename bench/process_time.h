/// @file
/// @brief Wall-clock time and peak memory of a whole child process, from
/// spawn to exit.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

/// A whole child process as timed: wall-clock seconds from spawn to exit
/// and its largest resident set.
struct ProcessRun {
  double seconds = -1;   ///< -1: did not start or did not exit 0
  double peakBytes = 0;
};

/// Runs args[0] (a path, or a name looked up on PATH) with the arguments, its
/// output sent to /dev/null.
inline ProcessRun RunProcess(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  ProcessRun run;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto t1 = std::chrono::steady_clock::now();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    run.seconds = std::chrono::duration<double>(t1 - t0).count();
    run.peakBytes = 1024.0 * static_cast<double>(usage.ru_maxrss);
  }
  return run;
}

/// The seconds of RunProcess, or -1 when the process cannot start or does
/// not exit 0.
inline double ProcessSeconds(const std::vector<std::string>& args) { return RunProcess(args).seconds; }

/// The zelka-cli of an earlier build to time beside this one, from the
/// environment variable ZELKA_OLD_CLI; empty when it is not set.
inline std::string OldCliPath() {
  const char* path = std::getenv("ZELKA_OLD_CLI");
  return path != nullptr ? path : "";
}

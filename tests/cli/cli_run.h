/// @file
/// @brief Runs zelka-cli in a test and captures its exit status, stdout and stderr.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zelka {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

/// The whole content of a file; empty when it cannot be read.
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// A path in the test's temporary folder, its name unique to this process:
/// <prefix>_<pid>_<name>.
inline std::string TempFilePath(const std::string& prefix, const std::string& name) {
  return ::testing::TempDir() + prefix + "_" + std::to_string(::getpid()) + "_" + name;
}

/// Quotes one argument for the shell.
inline std::string ShellQuote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

/// Runs ZELKA_CLI with the arguments; stdin is empty.
inline CliResult RunCli(const std::vector<std::string>& args) {
  static int serial = 0;
  const std::string base = ::testing::TempDir() + "zelka_cli_" + std::to_string(::getpid()) + "_" +
                           std::to_string(++serial);
  std::string command = ShellQuote(ZELKA_CLI);
  for (const auto& a : args) command += " " + ShellQuote(a);
  command += " </dev/null >" + ShellQuote(base + ".out") + " 2>" + ShellQuote(base + ".err");
  CliResult result;
  const int raw = std::system(command.c_str());
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  auto slurp = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  result.out = slurp(base + ".out");
  result.err = slurp(base + ".err");
  std::remove((base + ".out").c_str());
  std::remove((base + ".err").c_str());
  return result;
}

}  // namespace zelka

/// @file
/// @brief Runs zelka-cli in a test and captures its exit status, stdout and stderr.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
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

/// Runs a shell command with its standard output and error captured.
inline CliResult RunShell(const std::string& command) {
  static int serial = 0;
  const std::string base = TempFilePath("zelka_cli", std::to_string(++serial));
  CliResult result;
  const int raw = std::system((command + " >" + ShellQuote(base + ".out") + " 2>" +
                               ShellQuote(base + ".err")).c_str());
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = FileBytes(base + ".out");
  result.err = FileBytes(base + ".err");
  std::remove((base + ".out").c_str());
  std::remove((base + ".err").c_str());
  return result;
}

/// Runs ZELKA_CLI with the arguments; stdin is empty.
inline CliResult RunCli(const std::vector<std::string>& args) {
  std::string command = ShellQuote(ZELKA_CLI);
  for (const auto& a : args) command += " " + ShellQuote(a);
  return RunShell(command + " </dev/null");
}

/// The "name: value" lines of a command's output, by name.
inline std::map<std::string, std::string> OutputFields(const std::string& out) {
  std::map<std::string, std::string> fields;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(": ");
    if (colon != std::string::npos) fields[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return fields;
}

}  // namespace zelka

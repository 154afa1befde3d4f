#include "command_output.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>

#include "files/input_bytes.h"

namespace zelka {

namespace {

const char* const StandardOutputName = "(standard output)";

}  // namespace

Status WriteOutput(const std::string& path, const StreamWriter& write) {
  if (path != StandardInputName) {
    std::string reason;
    if (WriteFileSafely(path, write, &reason)) return {};
    return Failure{reason.rfind(path, 0) == 0 ? reason : path + ": " + reason};
  }
  // Made whole first: a writer that gives up must not leave half a file on
  // the pipe.
  std::ostringstream text;
  if (!write(text) || !text) return Failure{std::string(StandardOutputName) + ": not written"};
  std::fflush(stdout);
  const std::string bytes = text.str();
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
                       std::fflush(stdout) == 0;
  if (!written) {
    return Failure{std::string(StandardOutputName) + ": cannot be written: " +
                   std::strerror(errno ? errno : EIO)};
  }
  return {};
}

Status WriteOutputBytes(const std::string& path, const std::string& bytes) {
  return WriteOutput(path, [&bytes](std::ostream& out) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
  });
}

Status CheckOutput(const std::string& path) {
  if (path == StandardInputName) return {};
  std::string reason;
  if (CanWriteFile(path, &reason)) return {};
  return Failure{reason.rfind(path, 0) == 0 ? reason : path + ": " + reason};
}

std::FILE* ReportStream(const ParsedArgs& args, const CommandSpec& spec) {
  return args.WritesStandardOutput(spec) ? stderr : stdout;
}

}  // namespace zelka

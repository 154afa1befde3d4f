#include "files/input_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace zelka {

namespace {

constexpr std::size_t Chunk = 1 << 20;

bool IsGzip(const std::string& bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

std::string TooLong(std::size_t maxLength) {
  return "file is too long (more than " + std::to_string(maxLength) + " bytes)";
}

// Everything the descriptor gives up to its end (a stream has no size to ask;
// `expected` is a file's size, to read it into one buffer).
Result<std::string> ReadStream(int fd, const std::string& name, std::size_t maxLength,
                               std::size_t expected) {
  std::string bytes;
  bytes.reserve(std::min(expected, maxLength) + 1);
  while (true) {
    const std::size_t at = bytes.size();
    const std::size_t room = std::min(Chunk, maxLength + 1 - at);
    bytes.resize(at + room);
    const ssize_t got = read(fd, bytes.data() + at, room);
    if (got < 0 && errno == EINTR) {
      bytes.resize(at);
      continue;
    }
    if (got < 0) return FileFailure(name, 0, std::string("cannot be read: ") + std::strerror(errno));
    bytes.resize(at + static_cast<std::size_t>(got));
    if (got == 0) return bytes;
    if (bytes.size() > maxLength) return FileFailure(name, 0, TooLong(maxLength));
  }
}

// The inflated bytes of every gzip member in turn.
Result<std::string> Inflate(const std::string& packed, const std::string& name,
                            std::size_t maxLength) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK)
    return FileFailure(name, 0, "cannot be inflated: zlib refused to start");
  std::string bytes;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  std::size_t left = packed.size();
  int state = Z_OK;
  while (true) {
    // zlib counts in unsigned int: feed and take at most a chunk at a time.
    if (z.avail_in == 0 && left > 0) {
      z.avail_in = static_cast<uInt>(std::min(left, Chunk));
      left -= z.avail_in;
    }
    const std::size_t at = bytes.size();
    const std::size_t room = std::min(Chunk, maxLength + 1 - at);
    bytes.resize(at + room);
    z.next_out = reinterpret_cast<Bytef*>(bytes.data() + at);
    z.avail_out = static_cast<uInt>(room);
    state = inflate(&z, Z_NO_FLUSH);
    bytes.resize(at + room - z.avail_out);
    if (bytes.size() > maxLength) {
      inflateEnd(&z);
      return FileFailure(name, 0, TooLong(maxLength));
    }
    if (state == Z_STREAM_END) {
      // Another member may follow (cat a.gz b.gz); trailing zeros end the file.
      const bool more = z.avail_in > 0 || left > 0;
      if (!more) break;
      if (z.avail_in == 0) {
        z.avail_in = static_cast<uInt>(std::min(left, Chunk));
        left -= z.avail_in;
      }
      if (z.avail_in < 2 || z.next_in[0] != 0x1f || z.next_in[1] != 0x8b) break;
      inflateReset(&z);
      continue;
    }
    if (state != Z_OK && !(state == Z_BUF_ERROR && z.avail_in == 0 && left == 0)) {
      const std::string why = z.msg ? z.msg : "damaged data";
      inflateEnd(&z);
      return FileFailure(name, 0, "is not a readable gzip file: " + why);
    }
    if (state == Z_BUF_ERROR) {
      inflateEnd(&z);
      return FileFailure(name, 0, "is not a readable gzip file: it ends before its end mark");
    }
  }
  inflateEnd(&z);
  return bytes;
}

// A pipe or standard input gives its bytes once; they are kept so that a
// later read of the same name in this process (a loader that looks at the
// start, then reads the whole) sees them again.
std::mutex StreamsMutex;
std::map<std::string, std::string> ReadStreams;

}  // namespace

std::string InputName(const std::string& path) {
  return path == StandardInputName ? "(standard input)" : path.empty() ? "(no file name)" : path;
}

Result<std::string> ReadInputBytes(const std::string& path, std::size_t maxLength) {
  const std::string name = InputName(path);
  auto refuse = [&](const std::string& why) -> Result<std::string> {
    return FileFailure(name, 0, why);
  };
  if (path == StandardInputName) {
    std::lock_guard lock(StreamsMutex);
    if (auto kept = ReadStreams.find(path); kept != ReadStreams.end()) return kept->second;
  }
  int fd = STDIN_FILENO;
  bool own = false;
  bool stream = path == StandardInputName;
  std::size_t expected = 0;
  if (path != StandardInputName) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0)
      return refuse(std::string("cannot be read: ") + std::strerror(path.empty() ? ENOENT : errno));
    if (S_ISDIR(info.st_mode)) return refuse("cannot be read: it is a directory");
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode))
      return refuse("cannot be read: not a regular file or a pipe");
    if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > maxLength)
      return refuse("file is too long (" + std::to_string(info.st_size) + " bytes; at most " +
                    std::to_string(maxLength) + ")");
    expected = static_cast<std::size_t>(info.st_size);
    stream = S_ISFIFO(info.st_mode);
    if (stream) {
      std::lock_guard lock(StreamsMutex);
      if (auto kept = ReadStreams.find(path); kept != ReadStreams.end()) return kept->second;
    }
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
    own = true;
  }
  Result<std::string> raw = ReadStream(fd, name, maxLength, expected);
  if (own) close(fd);
  if (!raw) return raw;
  if (raw->empty()) return refuse("file is empty");
  const bool packed = IsGzip(*raw);
  Result<std::string> bytes = packed ? Inflate(*raw, name, maxLength) : std::move(raw);
  if (packed) {
    if (bytes && bytes->empty()) return refuse("file is empty (once inflated)");
  }
  if (bytes && stream) {
    std::lock_guard lock(StreamsMutex);
    ReadStreams[path] = *bytes;
  }
  return bytes;
}

}  // namespace zelka

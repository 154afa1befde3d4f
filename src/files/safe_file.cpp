#include "files/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <streambuf>
#include <vector>

namespace fs = std::filesystem;

namespace zelka {

namespace {

/// An output buffer over a file descriptor that keeps the first failed write.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd), buffer_(1 << 16) { ResetArea(); }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  void ResetArea() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

  bool Drain() {
    if (error_ != 0) return false;
    const char* p = pbase();
    while (p < pptr()) {
      const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        return false;
      }
      p += n;
    }
    ResetArea();
    return true;
  }

  int fd_;
  std::vector<char> buffer_;
  int error_ = 0;
};

/// A temporary file that is closed and removed unless it was committed.
struct TemporaryFile {
  std::string name;
  int fd = -1;
  bool committed = false;

  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd >= 0) ::close(fd);
    if (!committed && !name.empty()) ::unlink(name.c_str());
  }
};

std::string SystemError(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

/// Runs the writer on fd and flushes; false with the reason when anything failed.
bool Fill(int fd, const StreamWriter& write, const std::string& path, std::string& reason) {
  DescriptorBuffer buffer(fd);
  std::ostream out(&buffer);
  const bool written = write(out);
  out.flush();
  if (buffer.error() != 0) {
    reason = SystemError("cannot write " + path, buffer.error());
    return false;
  }
  if (!written || !out) {
    reason = "cannot write " + path;
    return false;
  }
  return true;
}

/// Closes fd and reports a failure of the close, where a delayed write error may surface.
bool Close(int& fd, const std::string& path, std::string& reason) {
  const int closing = fd;
  fd = -1;
  if (::close(closing) == 0) return true;
  reason = SystemError("cannot write " + path, errno);
  return false;
}

/// Devices and pipes cannot be replaced by a rename; they are written directly.
bool WriteInPlace(const std::string& path, const StreamWriter& write, std::string& reason) {
  // Non-blocking open, so that a pipe without a reader fails instead of hanging.
  int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    reason = SystemError("cannot open " + path, errno);
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const bool filled = Fill(fd, write, path, reason);
  const bool closed = Close(fd, path, reason);
  return filled && closed;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

/// The file a path names: a symbolic link is followed.
fs::path Target(const std::string& path) {
  fs::path target(path);
  std::error_code ec;
  if (fs::is_symlink(target, ec)) {
    fs::path resolved = fs::canonical(target, ec);
    if (!ec) target = resolved;
  }
  return target;
}

fs::path FolderOf(const fs::path& target) {
  fs::path folder = target.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

bool WriteReplacing(const std::string& path, const StreamWriter& write, std::string& reason) {
  const fs::path target = Target(path);
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return WriteInPlace(target.string(), write, reason);

  const fs::path folder = FolderOf(target);
  // A hidden name beside the target, short enough for any file-name limit.
  std::string pattern =
      (folder / ("." + target.filename().string().substr(0, 200) + ".XXXXXX")).string();
  TemporaryFile temp;
  temp.fd = ::mkstemp(pattern.data());
  if (temp.fd < 0) {
    reason = SystemError("cannot create a file in " + folder.string(), errno);
    return false;
  }
  temp.name = pattern;
  // The new file takes the place of the old one, so it takes its permissions
  // and (where allowed) its owner; a new file gets the usual permissions.
  if (exists) {
    ::fchmod(temp.fd, existing.st_mode & 07777);
    if (::fchown(temp.fd, existing.st_uid, existing.st_gid) != 0) {
      // Not permitted for other users' files; the file is then the writer's own.
    }
  } else {
    ::fchmod(temp.fd, NewFileMode());
  }

  if (!Fill(temp.fd, write, path, reason)) return false;
  if (::fsync(temp.fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
    reason = SystemError("cannot write " + path, errno);
    return false;
  }
  if (!Close(temp.fd, path, reason)) return false;
  if (::rename(temp.name.c_str(), target.c_str()) != 0) {
    reason = SystemError("cannot replace " + path, errno);
    return false;
  }
  temp.committed = true;
  // Make the rename itself durable; a failure here loses nothing already written.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

bool CanWriteFile(const std::string& path, std::string* error) {
  std::string reason;
  const fs::path target = Target(path);
  struct stat existing {};
  const bool exists = !path.empty() && ::stat(target.c_str(), &existing) == 0;
  if (path.empty()) {
    reason = "no file name given";
  } else if (exists && S_ISDIR(existing.st_mode)) {
    reason = SystemError("cannot open " + target.string(), EISDIR);
  } else if (!exists || S_ISREG(existing.st_mode)) {
    // Devices are written in place; a file needs a new file beside it.
    const fs::path folder = FolderOf(target);
    std::string probe = (folder / ".zelka-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
      reason = SystemError("cannot create a file in " + folder.string(), errno);
    } else {
      ::close(fd);
      ::unlink(probe.c_str());
    }
  }
  if (!reason.empty() && error != nullptr) *error = reason;
  return reason.empty();
}

bool WriteFileSafely(const std::string& path, const StreamWriter& write, std::string* error) {
  std::string reason;
  const bool written = !path.empty() && WriteReplacing(path, write, reason);
  if (!written && error != nullptr) *error = path.empty() ? "no file name given" : reason;
  return written;
}

std::string NamingPath(const std::string& path, const std::string& reason) {
  if (path.empty()) return "no file name given";
  if (reason.rfind(path + ": ", 0) == 0) return reason;
  return path + ": " + reason;
}

Status SaveFile(const std::string& path, const StreamWriter& write) {
  std::string error;
  if (!WriteFileSafely(path, write, &error)) return Failure{NamingPath(path, error)};
  return {};
}

Status CheckWritable(const std::string& path) {
  std::string error;
  if (!CanWriteFile(path, &error)) return Failure{NamingPath(path, error)};
  return {};
}

}  // namespace zelka

/// @file
/// @brief Replacing a file only once its new contents have been written completely.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "model/result.h"

namespace zelka {

/// Fills the stream with a file's contents; returns false to abandon the file.
using StreamWriter = std::function<bool(std::ostream&)>;

/// Writes a file so that a failure never leaves a truncated file in place of
/// the old one. `write` fills a temporary file beside `path` (a symbolic link
/// is followed to the file it names); only when `write` returns true and every
/// write, the flush to disk and the close succeed is the temporary file renamed
/// over the target, which keeps the permissions of the file it replaces. On
/// failure the temporary file is removed and the target is left as it was.
/// A target that exists but is not a regular file (a device such as /dev/null
/// or a named pipe) cannot be replaced: it is written in place, still with
/// every write checked. Returns true when the file was written; otherwise,
/// when `error` is given, it receives the reason.
bool WriteFileSafely(const std::string& path, const StreamWriter& write,
                     std::string* error = nullptr);

/// Whether WriteFileSafely could write `path` now: it is no folder, and a
/// file can be made beside it (a device is taken as writable). Nothing is
/// changed; otherwise, when `error` is given, it receives the reason in the
/// words WriteFileSafely would use. For commands that write more than one
/// file and must write none when one of them cannot be written.
bool CanWriteFile(const std::string& path, std::string* error = nullptr);

/// WriteFileSafely as a Status whose reason begins with the file it concerns.
Status SaveFile(const std::string& path, const StreamWriter& write);

/// CanWriteFile as a Status whose reason begins with the file it concerns.
Status CheckWritable(const std::string& path);

/// "path: reason", unless the reason begins so already.
std::string NamingPath(const std::string& path, const std::string& reason);

}  // namespace zelka

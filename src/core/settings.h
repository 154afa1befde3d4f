/// @file
/// @brief The one record of what the user set and what is kept between
/// sessions: the view and figure options, the last file and the recent files.
#pragma once

#include <string>
#include <vector>

#include "core/section_look.h"
#include "core/window_options.h"

namespace zelka {

/// Files kept in File > Recent.
inline constexpr int MaxRecentFiles = 8;

/// The window reads and writes it (and keeps it between sessions); the
/// command line fills one from its options.
struct Settings {
  WindowOptions options;  ///< the nine view options
  SectionLook look;       ///< contours, shading, legend, sampling, Keep Fourier
  std::string lastFile;   ///< the file opened last; the open dialog starts in its folder
  std::vector<std::string> recentFiles;  ///< most recent first, at most MaxRecentFiles

  /// Puts `path` first among the recent files (once) and makes it the last file.
  void NoteOpened(const std::string& path);
  /// The options and the look as a fresh installation has them (the files
  /// opened and the picture size, which is the window's, are kept).
  void ResetOptions();
};

}  // namespace zelka

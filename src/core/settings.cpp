#include "core/settings.h"

#include <algorithm>

namespace zelka {

void Settings::NoteOpened(const std::string& path) {
  if (path.empty()) return;
  lastFile = path;
  recentFiles.erase(std::remove(recentFiles.begin(), recentFiles.end(), path), recentFiles.end());
  recentFiles.insert(recentFiles.begin(), path);
  if (recentFiles.size() > static_cast<std::size_t>(MaxRecentFiles))
    recentFiles.resize(static_cast<std::size_t>(MaxRecentFiles));
}

void Settings::ResetOptions() {
  // The picture size is the window's: a reset leaves the window as it is.
  const WindowOptions kept = options;
  options = WindowOptions{};
  options.imageWidth = kept.imageWidth;
  options.imageHeight = kept.imageHeight;
  look = SectionLook{};
}

}  // namespace zelka

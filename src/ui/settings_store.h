/// @file
/// @brief The session's settings record kept between sessions with QSettings.
#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace zelka {

/// Where the window keeps its settings between sessions: nowhere until set
/// (windows made by tests keep nothing unless a test names a file). An empty
/// name takes the user's own settings of the application.
void SetSettingsFile(const QString& iniFile);
/// Keeps nothing from now on.
void ForgetSettingsFile();

/// The store set by SetSettingsFile; null when none is set.
std::unique_ptr<QSettings> OpenSettingsStore();

struct Settings;

/// Reads what `store` holds into `settings`; a value that is missing or out of
/// range keeps the one in `settings`. True when the store held view options.
bool ReadSettings(QSettings& store, Settings& settings);

/// Writes the whole record to `store`.
void WriteSettings(QSettings& store, const Settings& settings);

}  // namespace zelka

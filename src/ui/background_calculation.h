/// @file
/// @brief Runs a long calculation off the window's thread, with a progress bar
/// and a working Cancel, while the window keeps repainting.
#pragma once

#include <QString>
#include <atomic>
#include <functional>

#include "calc/calc_progress.h"

class QWidget;

namespace zelka {

/// How a background calculation ended.
enum class BackgroundOutcome { Finished, Cancelled };

/// Runs `work` on a worker thread and returns when it has ended. `work` must
/// calculate into data of its own (a copy of what it reads, a fresh result)
/// and never touch what the window shows; the caller commits that result only
/// on Finished, so that a Cancel leaves the previous map, picture and files as
/// they were. Meanwhile the window's events are processed (repaints, resizing);
/// input to `parent` is blocked by a window-modal progress dialog that appears
/// when the work takes longer than about 0.2 s. `work` receives the progress
/// (share done, cancel flag) to pass to the core calculation and returns false
/// when it stopped on that flag.
BackgroundOutcome RunInBackground(QWidget* parent, const QString& caption,
                                  const std::function<bool(const CalcProgress&)>& work);

/// For tests: the progress dialog's Cancel is pressed as soon as the dialog
/// shows (or at once when `immediately`), without a user.
void SetBackgroundAutoCancelForTests(bool enabled, bool immediately = false);

}  // namespace zelka

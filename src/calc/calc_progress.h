/// @file
/// @brief How a long calculation reports how far it has come and learns that
/// it is to stop.
#pragma once

#include <atomic>
#include <functional>

namespace zelka {

/// Both parts are optional. A calculation that sees Cancelled() stops at its
/// next check and leaves every result it would have written as it was.
struct CalcProgress {
  /// Set (from any thread) to ask the calculation to stop.
  const std::atomic<bool>* cancel = nullptr;
  /// Receives the share done, 0 ... 1, on the calculating thread.
  std::function<void(double)> report;

  bool Cancelled() const { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }
  void Report(double done) const {
    if (report) report(done);
  }
};

}  // namespace zelka

/// @file
/// @brief The one error convention: a value or the reason it could not be had.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace zelka {

/// Why something failed, as the user reads it: it names the file and, for
/// reading errors, the line and what was expected there.
struct Failure {
  std::string reason;
  bool cancelled = false;  ///< the user stopped the action: nothing to report
};

/// The failure of an action the user stopped; it carries no reason to show.
inline Failure Cancellation() { return {{}, true}; }

/// "path:line: what" for a reading error at a known line (line 0: no line).
inline Failure FileFailure(const std::string& path, long line, const std::string& what) {
  if (line > 0) return {path + ":" + std::to_string(line) + ": " + what};
  return {path + ": " + what};
}

/// A value of T, or the Failure that stopped it.
template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}      // NOLINT: implicit by design
  Result(Failure failure) : state_(std::move(failure)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  /// The reason of a failure; empty when the result holds a value or was cancelled.
  const std::string& reason() const {
    static const std::string none;
    return ok() ? none : std::get<1>(state_).reason;
  }
  /// True when the action was stopped by the user rather than failed.
  bool cancelled() const { return !ok() && std::get<1>(state_).cancelled; }
  /// The failure, to pass on unchanged (cancellation included).
  Failure failure() const { return ok() ? Failure{} : std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

/// Success, or the Failure that stopped an action without a value.
class Status {
 public:
  Status() = default;
  Status(Failure failure)  // NOLINT
      : reason_(std::move(failure.reason)), failed_(true), cancelled_(failure.cancelled) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& reason() const { return reason_; }
  /// True when the action was stopped by the user rather than failed.
  bool cancelled() const { return cancelled_; }
  /// The failure, to pass on unchanged (cancellation included).
  Failure failure() const { return {reason_, cancelled_}; }

 private:
  std::string reason_;
  bool failed_ = false;
  bool cancelled_ = false;
};

}  // namespace zelka

/// @file
/// @brief Runs a test under a C locale that writes and reads "1,5" for one
/// and a half, as the window's process does for a German user.
#pragma once

#include <stdlib.h>  // setenv, unsetenv

#include <clocale>
#include <cstdlib>
#include <string>

namespace zelka {

/// Sets LC_ALL to a German locale for its lifetime and restores the old one.
/// The locale is looked for among the system's, then in the folder named by
/// ZELKA_TEST_LOCALES (scripts/test.sh builds one there); active() is false
/// when there is none.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {
    active_ = SetGerman();
    const char* folder = std::getenv("ZELKA_TEST_LOCALES");
    if (!active_ && folder != nullptr) {
      // LOCPATH only for this call: the locale's data is read here, and the
      // rest of the process keeps finding the system's locales.
      const char* old = std::getenv("LOCPATH");
      const std::string oldPath = old != nullptr ? old : "";
      setenv("LOCPATH", folder, 1);
      active_ = SetGerman();
      if (old != nullptr) {
        setenv("LOCPATH", oldPath.c_str(), 1);
      } else {
        unsetenv("LOCPATH");
      }
    }
  }
  ~DecimalCommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  bool active() const { return active_; }

 private:
  static bool SetGerman() {
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr ||
           std::setlocale(LC_ALL, "de_DE") != nullptr;
  }

  std::string saved_;
  bool active_ = false;
};

}  // namespace zelka

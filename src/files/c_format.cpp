/*
 * Provides printf-style formatting pinned to the C locale. CLocaleScope switches the calling
 * thread's locale with uselocale for the length of one format call. Formatted writes into a
 * 256-byte stack buffer and falls back to a heap string for longer text. FormatC and PrintC are
 * its varargs front ends, and FormatFloat uses to_chars, which ignores the locale.
 */
#include "files/c_format.h"

#include <locale.h>

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace zelka {

namespace {

/// Switches the calling thread to the C locale for the lifetime of the object.
class CLocaleScope {
 public:
  CLocaleScope() {
    // Made once and kept for the life of the process; if it cannot be made, formatting uses the
    // thread's current locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (cLocale != static_cast<locale_t>(0)) previous_ = uselocale(cLocale);
  }
  ~CLocaleScope() {
    if (previous_ != static_cast<locale_t>(0)) uselocale(previous_);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_ = static_cast<locale_t>(0);
};

/// The formatted text, held on the stack when it is short.
class Formatted {
 public:
  Formatted(const char* format, va_list args) {
    const CLocaleScope scope;
    va_list copy;
    va_copy(copy, args);
    // Formats from a copy because a va_list is used up, which keeps args for a second pass.
    const int length = std::vsnprintf(small_, sizeof small_, format, copy);
    va_end(copy);
    if (length < 0) return;
    const auto size = static_cast<std::size_t>(length);
    // The length excludes the terminator, so up to 255 characters fit; longer text is formatted
    // again into a string of size + 1.
    if (size < sizeof small_) {
      text_ = {small_, size};
      return;
    }
    large_.assign(size + 1, '\0');
    std::vsnprintf(large_.data(), large_.size(), format, args);
    large_.resize(size);
    text_ = large_;
  }
  Formatted(const Formatted&) = delete;
  Formatted& operator=(const Formatted&) = delete;
  std::string_view text() const { return text_; }

 private:
  char small_[256];
  std::string large_;
  std::string_view text_;
};

}  // namespace

std::string FormatC(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const Formatted formatted(format, args);
  va_end(args);
  return std::string(formatted.text());
}

void PrintC(std::ostream& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const Formatted formatted(format, args);
  va_end(args);
  out.write(formatted.text().data(), static_cast<std::streamsize>(formatted.text().size()));
}

std::string FormatFloat(float value) {
  char text[32];
  for (int digits = 6;; ++digits) {
    // to_chars with a precision writes what "%.*g" would, without the locale.
    const char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr;
    float back = 0;
    std::from_chars(text, end, back);
    // 0.1f already reads back at 6 digits; 9 significant digits round-trip any float, and a NaN,
    // never equal to itself, stops at that cap.
    if (back == value || digits == 9) return std::string(text, static_cast<std::size_t>(end - text));
  }
}

}  // namespace zelka

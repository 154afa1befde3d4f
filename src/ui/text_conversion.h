/// @file
/// @brief Text-to-number conversion of the edits, in the user's locale, and the
/// error box shown when a text is not a number.
#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

namespace zelka {

/// Raised when an edit's text is not a number; what() is the message shown
/// to the user, e.g. "'abc' is not a valid floating point value".
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The number of an edit's text. Leading and trailing blanks are ignored; the
/// rest must be an optional sign, digits with at most one decimal separator of
/// the user's locale (QLocale()), and an optional exponent ("1,5E-3" in a
/// German locale). The empty text, "nan", "inf", thousands separators and
/// values that a 32-bit float cannot hold (1e39, 1e400; anything that would
/// round to infinity) raise ConversionError. "-0" gives +0.
double TextToFloat(const QString& text);

/// The number truncated toward zero, saturated to the range of int.
int TruncatedInt(double value);

/// Fixed-point text with `digits` decimals (scientific past `precision` whole
/// digits), with the locale's decimal separator.
QString FixedText(double value, int precision, int digits);
/// Shortest text with up to 15 significant digits, locale's separator
/// (0.1f gives "0.100000001490116").
QString GeneralText(double value);
/// FormatFloat's text, which TextToFloat reads back as the same float, with
/// the locale's separator (0.1f gives "0.1", 100000 "100000").
QString FloatText(float value);

/// Runs an event handler. A ConversionError stops it and is shown in the
/// standard error box (title "Zelka", error icon, the error's message); the
/// application goes on. Returns true when the handler ran to its end.
bool RunHandler(const std::function<void()>& handler);

}  // namespace zelka

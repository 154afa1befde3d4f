#include "ui/text_conversion.h"

#include <QLocale>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "ui/message_boxes.h"
#include "view/number_format.h"

namespace zelka {

namespace {

[[noreturn]] void Fail(const QString& text) {
  throw ConversionError(
      QStringLiteral("'%1' is not a valid floating point value").arg(text).toStdString());
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Copies a run of ASCII digits from text[i...] into out; returns the count.
int TakeDigits(const QString& text, qsizetype& i, std::string& out) {
  int n = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++n)
    out.push_back(static_cast<char>(text[i].unicode()));
  return n;
}

QString WithLocaleSeparator(const std::string& text) {
  QString out = QString::fromStdString(text);
  const QString separator = QLocale().decimalPoint();
  if (separator != QStringLiteral(".")) out.replace(u'.', separator);
  return out;
}

}  // namespace

double TextToFloat(const QString& text) {
  const QString t = text.trimmed();
  const QString separator = QLocale().decimalPoint();
  // Rebuild the number in the plain C form that from_chars reads.
  std::string plain;
  qsizetype i = 0;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
    if (t[i] == u'-') plain.push_back('-');
    ++i;
  }
  int mantissaDigits = TakeDigits(t, i, plain);
  if (!separator.isEmpty() && t.mid(i, separator.size()) == separator) {
    i += separator.size();
    plain.push_back('.');
    mantissaDigits += TakeDigits(t, i, plain);
  }
  if (mantissaDigits == 0) Fail(text);
  bool negativeExponent = false;
  if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    plain.push_back('e');
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
      negativeExponent = t[i] == u'-';
      plain.push_back(static_cast<char>(t[i].unicode()));
      ++i;
    }
    if (TakeDigits(t, i, plain) == 0) Fail(text);
  }
  if (i != t.size()) Fail(text);

  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (error == std::errc::result_out_of_range) {
    if (!negativeExponent) Fail(text);
    value = 0;  // below the smallest double: as good as zero
  } else if (error != std::errc() || end != plain.data() + plain.size()) {
    Fail(text);
  }
  // The options are stored as 32-bit floats; a value that would become
  // infinite there is no usable number. One that rounds to the largest float
  // is: the fifteen digits GeneralText writes for it lie just above FLT_MAX.
  if (!std::isfinite(value) || std::isinf(static_cast<float>(value))) Fail(text);
  return value + 0.0;  // "-0" becomes +0
}

int TruncatedInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

QString FixedText(double value, int precision, int digits) {
  // Rounded to a few digits, a value near the largest float can leave the
  // float range, and the edit would refuse its own text: such a value is
  // written in full.
  if (std::isfinite(value) && std::isinf(static_cast<float>(FixedValue(value, precision, digits))))
    return GeneralText(value);
  return WithLocaleSeparator(FormatFixed(value, precision, digits));
}

QString GeneralText(double value) { return WithLocaleSeparator(FormatGeneral(value)); }

QString FloatText(float value) { return WithLocaleSeparator(FormatFloat(value)); }

bool RunHandler(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const ConversionError& error) {
    ShowErrorBox(QString::fromStdString(error.what()));
    return false;
  }
}

}  // namespace zelka

// The number conversion of the edits, in the C and a German locale, and the
// error box that stops a handler.
#include "ui/text_conversion.h"

#include <QLocale>
#include <QTest>
#include <cfloat>
#include <cmath>

#include "ui/message_boxes.h"

using namespace zelka;

class TextConversionTest : public QObject {
  Q_OBJECT

  static QString ErrorOf(const QString& text) {
    try {
      TextToFloat(text);
    } catch (const ConversionError& error) {
      return QString::fromStdString(error.what());
    }
    return {};
  }

 private slots:
  void init() { QLocale::setDefault(QLocale::c()); }
  void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

  void numbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "1.5" << 1.5;
    QTest::newRow("blanks") << "  2 " << 2.0;
    QTest::newRow("plus") << "+7" << 7.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("negative exponent") << "-2.5E-3" << -0.0025;
    QTest::newRow("underflow") << "1e-400" << 0.0;
    QTest::newRow("largest float") << "3.4e38" << 3.4e38;
    // Rounds to FLT_MAX: the text GeneralText writes for the largest float.
    QTest::newRow("largest float written back") << "3.40282346638529e+38" << 3.40282346638529e+38;
  }
  void numbers() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(TextToFloat(text), value);
  }

  void negativeZeroIsZero() {
    const double v = TextToFloat("-0");
    QCOMPARE(v, 0.0);
    QVERIFY(!std::signbit(v));
  }

  void notNumbers_data() {
    QTest::addColumn<QString>("text");
    for (const char* text : {"", "   ", "abc", "1a", "nan", "NaN", "inf", "-INF", "1e400", "1e39",
                             "3.4028236e38", "-3.41e38",
                             "1,5", "1.2.3", "1e", "e5", "--1", "0x10", ".", "1 000"}) {
      QTest::newRow(text) << QString::fromLatin1(text);
    }
  }
  void notNumbers() {
    QFETCH(QString, text);
    QCOMPARE(ErrorOf(text), QString("'%1' is not a valid floating point value").arg(text));
  }

  void followsTheLocaleSeparator() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(TextToFloat("1,5"), 1.5);
    QCOMPARE(ErrorOf("1.5"), QString("'1.5' is not a valid floating point value"));
    QCOMPARE(FixedText(3.375, 4, 2), QString("3,38"));
    QCOMPARE(GeneralText(0.1f), QString("0,100000001490116"));
    QCOMPARE(TextToFloat(GeneralText(0.1f)), double(0.1f));
  }

  // What an edit shows for a stored float must read back as the same float,
  // in either locale (a fuzzing finding: the largest float was refused).
  void writtenBackFloatsReadAgain() {
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
      QLocale::setDefault(locale);
      for (float v : {FLT_MAX, -FLT_MAX, 0.1f, -1.5f, FLT_MIN, 1e-45f, 3.0e38f}) {
        const QString text = GeneralText(v);
        QCOMPARE(static_cast<float>(TextToFloat(text)), v);
      }
      // Rounded to a few digits, the largest floats once passed the float
      // range, and the edit refused the text it had been given.
      for (float v : {-3.4028216e38f, FLT_MAX}) {
        for (int precision : {2, 4, 7}) {
          const QString text = FixedText(v, precision, 5);
          const auto back = static_cast<float>(TextToFloat(text));  // throws when refused
          QVERIFY2(std::fabs(back - v) <= 0.01f * std::fabs(v), qPrintable(text));
        }
      }
    }
  }

  void truncation() {
    QCOMPARE(TruncatedInt(2.9), 2);
    QCOMPARE(TruncatedInt(-2.9), -2);
    QCOMPARE(TruncatedInt(1e20), std::numeric_limits<int>::max());
    QCOMPARE(TruncatedInt(-1e20), std::numeric_limits<int>::min());
  }

  void handlerStopsAtTheErrorBox() {
    QList<QPair<MessageKind, QString>> boxes;
    SetMessageHandler([&](MessageKind kind, const QString& text) {
      boxes.append({kind, text});
      return true;
    });
    int reached = 0;
    const bool done = RunHandler([&] {
      reached = 1;
      TextToFloat("x1");
      reached = 2;
    });
    SetMessageHandler({});
    QVERIFY(!done);
    QCOMPARE(reached, 1);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].first, MessageKind::Error);
    QCOMPARE(boxes[0].second, QString("'x1' is not a valid floating point value"));
    QVERIFY(RunHandler([] {}));
  }
};

QTEST_MAIN(TextConversionTest)
#include "text_conversion_test.moc"

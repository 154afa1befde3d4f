// The window in a German locale: the texts it writes into its own edits read
// back as the numbers they show, so the grid-map defaults calculate and the
// contour settings pass the options dialog unchanged. Qt's locale is set for
// every case; the C library's too where a German locale is installed, as the
// window's process has it for such a user.
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "decimal_comma_locale.h"
#include "panel_test_support.h"
#include "ui/section_look_box.h"

using namespace zelka;

class DecimalCommaWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DecimalCommaLocale> cLocale;

 private slots:
  void initTestCase() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    cLocale = std::make_unique<DecimalCommaLocale>();
    if (!cLocale->active()) qInfo("no C locale with a decimal comma installed; Qt's only");
  }
  void cleanupTestCase() {
    cLocale.reset();
    QLocale::setDefault(QLocale::c());
  }

  void gridMapDefaultsCalculate() {
    PanelWindow w;
    w.LoadPair("cod2013551_P-3m1/structure.cif", "cod2013551_P-3m1/calculated.fcf");
    w.gridMap->showPanel();
    QCOMPARE(w.gridMap->spacingEdit->text(), QString("0,15"));
    QCOMPARE(w.gridMap->differenceFactorEdit->text(), QString("1,0"));
    w.gridMap->differenceChoice->setChecked(true);
    QTest::mouseClick(w.gridMap->calculateButton, Qt::LeftButton);
    QVERIFY2(w.boxes.isEmpty(), qPrintable(w.boxes.isEmpty() ? QString() : w.boxes[0].text));
    QVERIFY(w.model().grid.HoldsMap());
    QCOMPARE(w.model().grid.step, 0.15f);
  }

  void contourSettingsPassTheLookBoxUnchanged() {
    SectionLookBox box;
    SectionLook look;
    look.figure.contours.first = 0.5f;
    look.figure.contours.step = 0.1234567f;
    box.setLook(look);
    QCOMPARE(box.firstEdit->text(), QString("0,5"));
    const Result<SectionLook> back = box.look();
    QVERIFY2(back, back ? "" : back.reason().c_str());
    QCOMPARE(back->figure.contours.first, 0.5f);
    QCOMPARE(back->figure.contours.step, 0.1234567f);
    // A point is no decimal separator here: refused, not read as 1.25 or 125.
    box.stepEdit->setText(QStringLiteral("1.25"));
    QVERIFY(!box.look());
  }
};

QTEST_MAIN(DecimalCommaWindowTest)
#include "decimal_comma_window_test.moc"

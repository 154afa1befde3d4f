// The background runner: a quick calculation finishes without a dialog; a long
// one shows its progress, keeps the window's events flowing, and stops on
// Cancel, after which the caller keeps its previous result.
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <thread>

#include "ui/background_calculation.h"

using namespace zelka;

class BackgroundCalculationTest : public QObject {
  Q_OBJECT

 private slots:
  void quickWorkFinishesAndIsCommitted() {
    QWidget window;
    window.show();
    int result = 1;  // the previous result
    int fresh = 0;
    const auto outcome = RunInBackground(&window, "Calculation", [&](const CalcProgress& p) {
      fresh = 42;
      p.Report(1.0);
      return true;
    });
    QCOMPARE(outcome, BackgroundOutcome::Finished);
    if (outcome == BackgroundOutcome::Finished) result = fresh;
    QCOMPARE(result, 42);
  }

  void cancelStopsTheWorkAndKeepsThePreviousResult() {
    QWidget window;
    window.show();
    int result = 1;
    std::atomic<int> steps{0};
    int timerTicks = 0;
    QTimer ticker;  // stands for repaints: the window's events keep flowing
    connect(&ticker, &QTimer::timeout, [&] { ++timerTicks; });
    ticker.start(20);
    SetBackgroundAutoCancelForTests(true);
    QElapsedTimer clock;
    clock.start();
    const auto outcome = RunInBackground(&window, "Calculation", [&](const CalcProgress& p) {
      // A calculation of about 20 s unless cancelled.
      for (int i = 0; i < 2000; ++i) {
        if (p.Cancelled()) return false;
        p.Report(i / 2000.0);
        ++steps;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return true;
    });
    SetBackgroundAutoCancelForTests(false);
    QCOMPARE(outcome, BackgroundOutcome::Cancelled);
    if (outcome == BackgroundOutcome::Finished) result = 2;
    QCOMPARE(result, 1);
    QVERIFY(clock.elapsed() < 5000);  // stopped soon after the dialog showed
    QVERIFY(steps > 5);               // it did run before Cancel
    QVERIFY(timerTicks > 3);          // the event loop ran meanwhile
  }
};

QTEST_MAIN(BackgroundCalculationTest)
#include "background_calculation_test.moc"

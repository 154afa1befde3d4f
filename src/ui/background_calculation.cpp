#include "ui/background_calculation.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>

namespace zelka {

namespace {

bool autoCancel = false;
bool autoCancelAtOnce = false;

// Parts are written by the worker and read by the window's thread.
struct SharedState {
  std::atomic<bool> cancel{false};
  std::atomic<int> permille{0};
  std::atomic<bool> stopped{false};  // the work returned false
};

}  // namespace

void SetBackgroundAutoCancelForTests(bool enabled, bool immediately) {
  autoCancel = enabled;
  autoCancelAtOnce = immediately;
}

BackgroundOutcome RunInBackground(QWidget* parent, const QString& caption,
                                  const std::function<bool(const CalcProgress&)>& work) {
  auto state = std::make_shared<SharedState>();
  if (autoCancel && autoCancelAtOnce) state->cancel = true;
  CalcProgress progress;
  progress.cancel = &state->cancel;
  progress.report = [state](double done) {
    state->permille = static_cast<int>(std::clamp(done, 0.0, 1.0) * 1000);
  };

  QEventLoop loop;
  QThread* thread = QThread::create([&work, progress, state] {
    if (!work(progress)) state->stopped = true;
  });
  QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);

  QProgressDialog dialog(caption, QObject::tr("Cancel"), 0, 1000, parent);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setMinimumDuration(std::numeric_limits<int>::max());  // shown below, not by estimate
  // Quick calculations show no dialog at all.
  QTimer::singleShot(200, &dialog, [&dialog] { dialog.show(); });
  QObject::connect(&dialog, &QProgressDialog::canceled, [state] { state->cancel = true; });
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    dialog.setValue(state->permille.load());
    if (autoCancel && dialog.isVisible()) {
      // As a user would: the dialog's own Cancel button.
      if (auto* button = dialog.findChild<QPushButton*>()) button->click();
    }
  });
  tick.start(50);

  thread->start();
  if (!thread->isFinished()) loop.exec();
  thread->wait();
  delete thread;
  tick.stop();
  dialog.reset();
  return state->cancel.load() || state->stopped.load() ? BackgroundOutcome::Cancelled
                                                      : BackgroundOutcome::Finished;
}

}  // namespace zelka

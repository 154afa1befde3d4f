// The task pool: every task once, the caller's share and its reports, a
// Cancel asked at the first report.
#include "calc/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zelka {
namespace {

TEST(TaskPool, RunsEveryTaskOnceAndTheCallerTakesTheFirst) {
  for (const int threads : {1, 2, 4}) {
    SCOPED_TRACE(threads);
    std::vector<std::atomic<int>> runs(200);
    std::atomic<int> firstWorker{-1};
    int reports = 0;
    const bool done = ForEachTask(
        static_cast<int>(runs.size()), nullptr,
        [&](int k, int worker) {
          ++runs[static_cast<std::size_t>(k)];
          if (k == 0) firstWorker = worker;
        },
        [&](int) { ++reports; }, threads);
    EXPECT_TRUE(done);
    for (const auto& n : runs) EXPECT_EQ(n.load(), 1);
    // Task 0 is the caller's, so the caller reports even when the other
    // threads are quicker at everything else.
    EXPECT_EQ(firstWorker.load(), 0);
    EXPECT_GE(reports, 1);
  }
}

TEST(TaskPool, ACancelAtTheFirstReportStopsTheRun) {
  // The other thread is given every task but the caller's own first one
  // before the caller reports: the Cancel still counts.
  std::atomic<bool> cancel{false};
  std::atomic<int> othersDone{0};
  const int count = 64;
  const bool done = ForEachTask(
      count, &cancel,
      [&](int k, int worker) {
        if (worker == 0 && k == 0) {
          // Wait (a short while at most) for the other thread to run ahead.
          for (int i = 0; i < 2000 && othersDone.load() < count - 1; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        } else {
          ++othersDone;
        }
      },
      [&](int) { cancel = true; }, 2);
  EXPECT_FALSE(done);
}

TEST(TaskPool, NoTasksAndACancelBeforeTheStart) {
  EXPECT_TRUE(ForEachTask(0, nullptr, [](int, int) { FAIL(); }));
  const std::atomic<bool> cancel{true};
  int ran = 0;
  EXPECT_FALSE(ForEachTask(10, &cancel, [&](int, int) { ++ran; }, {}, 1));
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace zelka

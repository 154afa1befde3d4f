#include "calc/task_pool.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zelka {

int TaskThreads(int requested) {
  if (requested > 0) return std::min(requested, 256);
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 256u));
}

bool ForEachTask(int count, const std::atomic<bool>* cancel,
                 const std::function<void(int, int)>& task, const std::function<void(int)>& onCaller,
                 int threads) {
  // Task 0 is the caller's own, taken before any other: the caller then
  // reports at least once even when the other threads would take every task
  // while it waits to run (a loaded machine), so a Cancel asked at the first
  // report is always seen.
  std::atomic<int> next{1}, done{0};
  std::atomic<bool> stop{false};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto work = [&](int worker) {
    try {
      for (bool first = worker == 0;; first = false) {
        if (stop.load(std::memory_order_relaxed)) return;
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
          stop = true;
          return;
        }
        const int k = first ? 0 : next++;
        if (k >= count) return;
        task(k, worker);
        const int finished = ++done;
        if (worker == 0 && onCaller) onCaller(finished);
      }
    } catch (...) {
      // A thread must not end with an exception: the first is kept for the caller.
      const std::lock_guard<std::mutex> lock(failureLock);
      if (!failure) failure = std::current_exception();
      stop = true;
    }
  };
  std::vector<std::thread> pool;
  const int used = std::min(TaskThreads(threads), std::max(count, 1));
  for (int t = 1; t < used; ++t) {
    try {
      pool.emplace_back(work, t);
    } catch (const std::system_error&) {
      break;  // fewer threads: the others take the tasks
    }
  }
  work(0);
  for (auto& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
  return !stop.load() && !(cancel != nullptr && cancel->load());
}

}  // namespace zelka

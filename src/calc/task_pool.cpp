#include "calc/task_pool.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace zelka {

int TaskThreads() {
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
}

bool ForEachTask(int count, const std::atomic<bool>* cancel,
                 const std::function<void(int, int)>& task, const std::function<void(int)>& onCaller) {
  std::atomic<int> next{0}, done{0};
  std::atomic<bool> stop{false};
  auto work = [&](int worker) {
    for (;;) {
      if (stop.load(std::memory_order_relaxed)) return;
      if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
        stop = true;
        return;
      }
      const int k = next++;
      if (k >= count) return;
      task(k, worker);
      const int finished = ++done;
      if (worker == 0 && onCaller) onCaller(finished);
    }
  };
  std::vector<std::thread> pool;
  const int threads = std::min(TaskThreads(), std::max(count, 1));
  for (int t = 1; t < threads; ++t) {
    try {
      pool.emplace_back(work, t);
    } catch (const std::system_error&) {
      break;  // fewer threads: the others take the tasks
    }
  }
  work(0);
  for (auto& t : pool) t.join();
  return !stop.load() && !(cancel != nullptr && cancel->load());
}

}  // namespace zelka

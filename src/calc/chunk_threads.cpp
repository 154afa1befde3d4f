#include "calc/chunk_threads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace zelka {

int ChunkThreadCount(int requested) {
  if (requested > 0) return std::min(requested, 256);
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 256u));
}

void RunChunks(std::size_t chunks, int threads, const std::function<void(std::size_t)>& work,
               const std::function<void(std::size_t)>& done) {
  const std::size_t count =
      std::min<std::size_t>(static_cast<std::size_t>(ChunkThreadCount(threads)), chunks);
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> finished{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto run = [&](bool caller) {
    try {
      for (std::size_t k = next++; k < chunks; k = next++) {
        work(k);
        const std::size_t n = ++finished;
        if (done && caller) done(n);
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(failureLock);
      if (!failure) failure = std::current_exception();
      next = chunks;
    }
  };
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < count; ++t) pool.emplace_back(run, false);
  run(true);
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace zelka

/// @file
/// @brief Spreading independent tasks over the cores.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

namespace zelka {

/// Threads a calculation runs on when asked for `requested`: the cores for 0
/// or less, otherwise the number asked; 1 to 256.
int TaskThreads(int requested = 0);

/// Runs task(k, worker) for k = 0 ... count - 1 over TaskThreads(threads)
/// threads (worker 0 is the calling thread; each worker index belongs to one
/// thread), each k taken by whichever thread is free; the calling thread takes
/// task 0 first. The calling thread alone calls onCaller(done), when given,
/// after each of its tasks, and so at least once unless cancelled. When a thread
/// cannot be started the others take its tasks. Returns false when `cancel`
/// was set (tasks not yet begun are then left undone). An exception thrown by
/// a task stops the run the same way and is thrown again here.
bool ForEachTask(int count, const std::atomic<bool>* cancel,
                 const std::function<void(int, int)>& task,
                 const std::function<void(int)>& onCaller = {}, int threads = 0);

/// ForEachTask over `chunks` pieces of work that write only what belongs to
/// their chunk, so that a result assembled chunk by chunk is the same whatever
/// the number of threads; done(finished) as onCaller.
inline void RunChunks(std::size_t chunks, int threads, const std::function<void(std::size_t)>& work,
                      const std::function<void(std::size_t)>& done = {}) {
  ForEachTask(
      static_cast<int>(chunks), nullptr,
      [&](int k, int) { work(static_cast<std::size_t>(k)); },
      done ? std::function<void(int)>([&](int n) { done(static_cast<std::size_t>(n)); })
           : std::function<void(int)>(),
      threads);
}

}  // namespace zelka

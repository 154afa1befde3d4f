/// @file
/// @brief Spreading independent tasks over the cores.
#pragma once

#include <atomic>
#include <functional>

namespace zelka {

/// Threads ForEachTask runs on: the cores, 1 to 64.
int TaskThreads();

/// Runs task(k, worker) for k = 0 ... count - 1 over TaskThreads() threads
/// (worker 0 is the calling thread; each worker index belongs to one thread),
/// each k taken by whichever thread is free. The calling thread alone calls
/// onCaller(done), when given, after each of its tasks. When a thread cannot
/// be started the others take its tasks. Returns false when `cancel` was set
/// (tasks not yet begun are then left undone).
bool ForEachTask(int count, const std::atomic<bool>* cancel,
                 const std::function<void(int, int)>& task,
                 const std::function<void(int)>& onCaller = {});

}  // namespace zelka

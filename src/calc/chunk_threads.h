/// @file
/// @brief Work split into fixed chunks and run on several threads, so that a
/// result assembled chunk by chunk is the same whatever the number of threads.
#pragma once

#include <cstddef>
#include <functional>

namespace zelka {

/// The threads a calculation uses when asked for `requested`: the machine's
/// cores for 0 or less, otherwise the number asked (at most 256).
int ChunkThreadCount(int requested);

/// Runs work(chunk) for chunk = 0 ... chunks - 1 on up to ChunkThreadCount(threads)
/// threads, each chunk taken by whichever thread is free. The work must write
/// only what belongs to its chunk. After each chunk the calling thread runs,
/// `done(finishedChunks)` is called on it when given. An exception thrown by
/// the work stops the run and is thrown again here.
void RunChunks(std::size_t chunks, int threads, const std::function<void(std::size_t)>& work,
               const std::function<void(std::size_t)>& done = {});

}  // namespace zelka

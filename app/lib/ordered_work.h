// Work on many items at once, handed on one by one in their order.
#pragma once

#include <cstddef>
#include <functional>

namespace kelvorn {

// How far the workers may run ahead of emit: a worker starts item i only while i is less than
// the number of items emitted plus kAheadPerWorker times the workers. A slow item thus holds at
// most that many finished ones in memory while the others wait for it.
inline constexpr std::size_t kAheadPerWorker = 8;

// Calls work(worker, i) for every i in 0..count-1 on `workers` threads at once, each thread taking
// the next item when it is free, and emit(i) on the calling thread in the order of i, each as soon
// as work(i) is done. worker (0..workers-1) names the thread, so that each may keep its own tools.
// With one worker, or at most one item, no thread is started: work(0, i) and emit(i) take turns on
// the calling thread.
//
// emit returns false to stop the run: no later item is emitted and no worker starts another (the
// items at work are finished). An exception thrown by work(i) is rethrown in place of emit(i), one
// thrown by emit is passed on; either way only after every thread has stopped.
//
// waiting, when given, is called on a worker's thread each time it has to wait before starting
// item i because i is too far ahead; it is called under RunInOrder's lock, so it must not wait
// for anything RunInOrder does.
void RunInOrder(std::size_t count, unsigned workers, const std::function<void(unsigned, std::size_t)>& work,
                const std::function<bool(std::size_t)>& emit,
                const std::function<void(std::size_t)>& waiting = {});

// The number of workers that a count of 0 asks for: one per hardware thread.
unsigned DefaultWorkers();

}  // namespace kelvorn

// Work on many items at once, handed on one by one in their order.
#pragma once

#include <cstddef>
#include <functional>

namespace kelvorn {

// Calls work(worker, i) for every i in 0..count-1 on `workers` threads at once, each thread taking
// the next item when it is free, and emit(i) on the calling thread in the order of i, each as soon
// as work(i) is done. worker (0..workers-1) names the thread, so that each may keep its own tools.
// With one worker, or at most one item, no thread is started: work(0, i) and emit(i) take turns on
// the calling thread. An exception thrown by work(i) is rethrown in place of emit(i), one thrown
// by emit is passed on; either way only after every thread has stopped.
void RunInOrder(std::size_t count, unsigned workers, const std::function<void(unsigned, std::size_t)>& work,
                const std::function<void(std::size_t)>& emit);

// The number of workers that a count of 0 asks for: one per hardware thread.
unsigned DefaultWorkers();

}  // namespace kelvorn

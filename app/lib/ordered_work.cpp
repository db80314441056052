/*
 * Runs numbered items on several threads but hands them on in index order from the calling thread.
 * Workers claim indexes from one counter, run work outside the lock and mark items done; the
 * caller waits for each index in turn, calls emit and moves handedOn forward, which admits further
 * items. With one worker or one item, everything runs on the calling thread.
 */
#include "app/lib/ordered_work.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvorn {

unsigned DefaultWorkers()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

void RunInOrder(std::size_t count, unsigned workers, const std::function<void(unsigned, std::size_t)>& work,
                const std::function<bool(std::size_t)>& emit, const std::function<void(std::size_t)>& waiting)
{
    if (workers <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            work(0, i);
            if (!emit(i)) break;
        }
        return;
    }
    if (workers > count) workers = static_cast<unsigned>(count);
    // Limits how far workers may run ahead of emit: were ahead 8, item 8 would start only once
    // item 0 was emitted.
    const std::size_t ahead = kAheadPerWorker * workers;

    // All under mutex: finished tells the caller an item is done, emitted tells the workers the
    // caller has moved on (or stopped).
    std::mutex mutex;
    std::condition_variable finished, emitted;
    std::vector<char> done(count, 0);
    std::vector<std::exception_ptr> errors(count);
    std::size_t next = 0, handedOn = 0;
    bool stop = false;

    auto loop = [&](unsigned worker) {
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (stop || next >= count) return;
                // Indexes are claimed in order, so the one the caller waits for is never held back
                // behind a later one.
                i = next++;
                if (i >= handedOn + ahead) {
                    if (waiting) waiting(i);
                    emitted.wait(lock, [&] { return stop || i < handedOn + ahead; });
                    if (stop) return;
                }
            }
            std::exception_ptr error;
            try {
                // An exception leaving a thread would end the process, so it is kept for the
                // caller.
                work(worker, i);
            } catch (...) {
                error = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> lock(mutex);
                errors[i] = error;
                done[i] = 1;
            }
            finished.notify_all();
        }
    };

    std::vector<std::thread> threads;
    auto joinAll = [&] {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        emitted.notify_all();
        for (std::thread& t : threads) t.join();
    };
    try {
        for (unsigned w = 0; w < workers; ++w) threads.emplace_back(loop, w);
    } catch (...) {
        joinAll();
        throw;
    }

    std::exception_ptr failure;
    for (std::size_t i = 0; i < count; ++i) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            finished.wait(lock, [&] { return done[i] != 0; });
            failure = errors[i];
        }
        // A failed item counts only at its turn: if item 5 fails first, 0 to 4 are still emitted.
        if (failure) break;
        bool more = false;
        try {
            more = emit(i);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure || !more) break;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            handedOn = i + 1;
        }
        emitted.notify_all();
    }
    // Workers use this function's locals by reference, so they must end before the rethrow.
    joinAll();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace kelvorn

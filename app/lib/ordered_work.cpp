#include "app/lib/ordered_work.h"

#include <atomic>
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
                const std::function<void(std::size_t)>& emit)
{
    if (workers <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            work(0, i);
            emit(i);
        }
        return;
    }
    if (workers > count) workers = static_cast<unsigned>(count);

    std::mutex mutex;
    std::condition_variable finished;
    std::vector<char> done(count, 0);
    std::vector<std::exception_ptr> errors(count);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};

    auto loop = [&](unsigned worker) {
        while (!stop.load()) {
            const std::size_t i = next.fetch_add(1);
            if (i >= count) break;
            std::exception_ptr error;
            try {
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
        stop.store(true);
        for (std::thread& t : threads) t.join();
    };
    try {
        for (unsigned w = 0; w < workers; ++w) threads.emplace_back(loop, w);
    } catch (...) {
        joinAll();
        throw;
    }

    std::exception_ptr failure;
    for (std::size_t i = 0; i < count && !failure; ++i) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            finished.wait(lock, [&] { return done[i] != 0; });
            failure = errors[i];
        }
        if (failure) break;
        try {
            emit(i);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    joinAll();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace kelvorn

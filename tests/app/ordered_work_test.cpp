// Work on many threads handed on in order: every item once, emitted in order on the calling
// thread, never more items at work at once than there are workers, never an item started too far
// ahead of the writer, a stop asked for by emit, and failures passed on.
#include "app/lib/ordered_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kelvorn {
namespace {

TEST(RunInOrder, EveryItemOnceEmittedInOrder)
{
    const std::thread::id caller = std::this_thread::get_id();
    for (unsigned workers : {1u, 2u, 4u, 16u}) {
        for (std::size_t count : {0u, 1u, 2u, 37u}) {
            SCOPED_TRACE(std::to_string(workers) + " workers, " + std::to_string(count) + " items");
            std::vector<std::atomic<int>> worked(count);
            std::atomic<int> busy{0}, mostBusy{0}, onCaller{0};
            std::atomic<unsigned> highestWorker{0};
            std::vector<std::size_t> emitted;
            bool emittedElsewhere = false;
            RunInOrder(
                count, workers,
                [&](unsigned w, std::size_t i) {
                    const int now = ++busy;
                    int seen = mostBusy.load();
                    while (now > seen && !mostBusy.compare_exchange_weak(seen, now)) {}
                    unsigned h = highestWorker.load();
                    while (w > h && !highestWorker.compare_exchange_weak(h, w)) {}
                    if (std::this_thread::get_id() == caller) ++onCaller;
                    // Some work, so that items overlap.
                    volatile unsigned sum = 0;
                    for (unsigned k = 0; k < 20000; ++k) sum = sum + k;
                    ++worked[i];
                    --busy;
                },
                [&](std::size_t i) {
                    if (std::this_thread::get_id() != caller) emittedElsewhere = true;
                    EXPECT_EQ(worked[i].load(), 1) << i;
                    emitted.push_back(i);
                    return true;
                });
            std::vector<std::size_t> order(count);
            for (std::size_t i = 0; i < count; ++i) order[i] = i;
            EXPECT_EQ(emitted, order);
            for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(worked[i].load(), 1) << i;
            EXPECT_FALSE(emittedElsewhere);
            // The working records of at most `workers` items exist at once.
            EXPECT_LE(mostBusy.load(), static_cast<int>(workers));
            if (count > 0) {
                EXPECT_LT(highestWorker.load(), std::min<unsigned>(workers, static_cast<unsigned>(count)));
            }
            // One worker, or a single item, starts no thread.
            EXPECT_EQ(onCaller.load(), workers == 1 || count <= 1 ? static_cast<int>(count) : 0);
        }
    }
}

TEST(RunInOrder, AFailedItemStopsTheEmitsAtItsPlace)
{
    for (unsigned workers : {1u, 3u}) {
        std::vector<std::size_t> emitted;
        EXPECT_THROW(RunInOrder(
                         20, workers,
                         [](unsigned, std::size_t i) {
                             if (i == 5) throw std::runtime_error("item 5");
                         },
                         [&](std::size_t i) {
                             emitted.push_back(i);
                             return true;
                         }),
                     std::runtime_error);
        EXPECT_EQ(emitted, (std::vector<std::size_t>{0, 1, 2, 3, 4})) << workers;
    }
}

TEST(RunInOrder, AFailedEmitIsPassedOn)
{
    for (unsigned workers : {1u, 3u}) {
        std::atomic<int> worked{0};
        std::vector<std::size_t> emitted;
        EXPECT_THROW(RunInOrder(
                         50, workers, [&](unsigned, std::size_t) { ++worked; },
                         [&](std::size_t i) {
                             if (i == 2) throw std::logic_error("emit 2");
                             emitted.push_back(i);
                             return true;
                         }),
                     std::logic_error);
        EXPECT_EQ(emitted, (std::vector<std::size_t>{0, 1})) << workers;
        EXPECT_GE(worked.load(), 3);
    }
}

TEST(RunInOrder, AnEmitThatSaysStopEndsTheRun)
{
    for (unsigned workers : {1u, 3u, 8u}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        const std::size_t count = 500;
        std::atomic<std::size_t> worked{0};
        std::vector<std::size_t> emitted;
        RunInOrder(
            count, workers, [&](unsigned, std::size_t) { ++worked; },
            [&](std::size_t i) {
                emitted.push_back(i);
                return i < 5;
            });
        EXPECT_EQ(emitted, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
        // Only the items already under way when emit said stop were worked on beyond it.
        if (workers == 1) {
            EXPECT_EQ(worked.load(), 6u);
        } else {
            EXPECT_LE(worked.load(), 6 + kAheadPerWorker * workers);
        }
    }
}

// Item 0 is held until every other worker has found its next item too far ahead and waits: by
// then exactly the items of the allowance have started, and none beyond it ever does.
TEST(RunInOrder, WorkersWaitWhileTooFarAheadOfTheWriter)
{
    for (unsigned workers : {2u, 3u, 8u}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        const std::size_t allowance = kAheadPerWorker * workers;
        const std::size_t count = 10 * allowance;
        std::mutex m;
        std::condition_variable changed;
        unsigned waits = 0;
        std::size_t started = 0, startedWhileHeld = 0;
        std::atomic<std::size_t> emittedCount{0};
        std::atomic<int> tooFarAhead{0};
        std::vector<std::size_t> emitted;
        RunInOrder(
            count, workers,
            [&](unsigned, std::size_t i) {
                if (i >= emittedCount.load() + allowance) ++tooFarAhead;
                std::unique_lock<std::mutex> lock(m);
                ++started;
                changed.notify_all();
                if (i != 0) return;
                // Without the allowance no worker waits, and item 0 goes on once all others ran.
                changed.wait(lock, [&] { return waits >= workers - 1 || started == count; });
                startedWhileHeld = started;
            },
            [&](std::size_t i) {
                emitted.push_back(i);
                emittedCount = i + 1;
                return true;
            },
            [&](std::size_t) {
                const std::lock_guard<std::mutex> lock(m);
                ++waits;
                changed.notify_all();
            });
        EXPECT_EQ(startedWhileHeld, allowance);
        EXPECT_EQ(tooFarAhead.load(), 0);
        EXPECT_EQ(started, count);
        ASSERT_EQ(emitted.size(), count);
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(emitted[i], i);
    }
}

}  // namespace
}  // namespace kelvorn

/*
 * Tests the dispatch layer: serial and global queues, the counting semaphore, timers and the run
 * loop. The first tests use real threads and real time, with semaphores or an empty sync to wait
 * for work to finish. The VirtualTime tests put a manual main queue in place, whose clock moves
 * only when the test advances it, so long timers are checked exactly and without waiting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Semaphore.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/Timer.h"
#include "tests/support/ManualMainQueue.h"

using namespace orvane::dispatch;
using namespace std::chrono_literals;

TEST(SerialQueue, runsTasksInPostedOrderOnANamedThread) {
    auto queue = SerialQueue::create("com.orvane.test-order");
    // Needs no lock: only the worker writes it, and the sync below returns after all earlier tasks
    // have run, so the test reads it when no writer is left.
    std::vector<int> order;
    std::string name;
    for (int i = 0; i < 100; ++i) {
        queue->async([&order, i] { order.push_back(i); });
    }
    queue->sync([&] {
        char buffer[16] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        name = buffer;
        EXPECT_TRUE(queue->isCurrent());
    });
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_EQ(name, "test-order");  // the label's tail, within the kernel's 15 bytes
    EXPECT_FALSE(queue->isCurrent());
}

TEST(SerialQueue, syncFromItsOwnWorkerRunsInline) {
    auto queue = SerialQueue::create("com.orvane.test-inline");
    bool ran = false;
    // The inner sync is called on the worker itself. If it were queued, the worker would wait for
    // a task that only it could run.
    queue->sync([&] { queue->sync([&] { ran = true; }); });
    EXPECT_TRUE(ran);
}

TEST(SerialQueue, canBeReleasedFromItsOwnWorker) {
    // Regression: releasing the last owner inside one of its own tasks used to join itself.
    Semaphore done;
    {
        auto queue = SerialQueue::create("com.orvane.test-release");
        std::shared_ptr<SerialQueue> holder = queue;
        queue->async([holder = std::move(holder), &done]() mutable {
            holder.reset();
            done.signal();
        });
        // Gives up the test's own share, so the queue's life may end inside the task. The wait
        // below shows that the task still completes.
        queue.reset();
    }
    EXPECT_TRUE(done.wait(5s));
}

TEST(SerialQueue, releasingRunsWhatWasAlreadyPosted) {
    std::atomic<int> count{0};
    {
        // Leaving this block releases the queue with tasks possibly still waiting. The count is
        // read right after, so the release must not return before all 50 have run.
        auto queue = SerialQueue::create("com.orvane.test-drain");
        for (int i = 0; i < 50; ++i) {
            queue->async([&] { ++count; });
        }
    }
    EXPECT_EQ(count, 50);
}

TEST(GlobalQueue, runsTasksOffTheCallingThread) {
    Semaphore done;
    // Atomic because tasks on the global queue may run at the same time on different threads.
    std::atomic<int> count{0};
    for (int i = 0; i < 20; ++i) {
        globalQueue(Priority::utility)->async([&] {
            ++count;
            done.signal();
        });
    }
    // One wait per task: each task counts before it signals, so after 20 successful waits the
    // count must be 20.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(done.wait(5s));
    }
    EXPECT_EQ(count, 20);
    EXPECT_EQ(globalQueue(Priority::utility), globalQueue(Priority::utility));
}

TEST(Semaphore, timedWaitExpiresAndSignalIsCounted) {
    Semaphore semaphore;
    EXPECT_FALSE(semaphore.wait(10ms));
    semaphore.signal();
    semaphore.signal();
    // A zero timeout only polls: the two signals pay for two waits, and the third finds nothing
    // left.
    EXPECT_TRUE(semaphore.wait(0ms));
    EXPECT_TRUE(semaphore.wait(0ms));
    EXPECT_FALSE(semaphore.wait(0ms));
}

TEST(Semaphore, waiterMayDestroyItAsSoonAsTheWaitReturns) {
    // Regression: signal() notified after unlocking, so a waiter that had already seen the
    // count could destroy the semaphore while the signaller was still inside it.
    auto signaller = SerialQueue::create("com.orvane.test-signal");
    for (int i = 0; i < 200; ++i) {
        auto semaphore = std::make_unique<Semaphore>();
        signaller->async([raw = semaphore.get()] { raw->signal(); });
        ASSERT_TRUE(semaphore->wait(5s));
        semaphore.reset();
    }
    // Waits until the last signal() call has returned on the worker.
    signaller->sync([] {});
}

TEST(RealTimeTimer, oneShotFiresOnItsQueue) {
    auto queue = SerialQueue::create("com.orvane.test-timer");
    Semaphore fired;
    // A plain bool will do, because it is written before the signal and read only after the wait.
    bool onQueue = false;
    auto timer = Timer::oneShot(queue, 20ms, [&] {
        onQueue = queue->isCurrent();
        fired.signal();
    });
    ASSERT_TRUE(fired.wait(5s));
    EXPECT_TRUE(onQueue);
}

TEST(RealTimeTimer, droppingTheHandleCancels) {
    auto queue = SerialQueue::create("com.orvane.test-drop");
    std::atomic<bool> fired{false};
    Timer::oneShot(queue, 10ms, [&] { fired = true; });  // handle dropped at once
    std::this_thread::sleep_for(60ms);
    // Flushes the queue, so a handler that had been posted after all would have run before the
    // check.
    queue->sync([] {});
    EXPECT_FALSE(fired);
}

TEST(RealTimeTimer, cancellingTheTimerBeingWaitedForKeepsLaterTimersFiring) {
    // Regression: the scheduler waited on a reference to the earliest entry's deadline, which
    // a cancel freed while it slept; the next schedule woke it onto the freed entry.
    auto queue = SerialQueue::create("com.orvane.test-recancel");
    for (int i = 0; i < 5; ++i) {
        auto far = Timer::oneShot(queue, 1h, [] {});
        std::this_thread::sleep_for(5ms);  // let the scheduler start waiting for it
        far.reset();
        Semaphore fired;
        auto near = Timer::oneShot(queue, 1ms, [&] { fired.signal(); });
        ASSERT_TRUE(fired.wait(5s));
    }
}

// Swaps in the manual main queue for each test and takes it out again afterwards, so that other
// tests do not inherit the stopped clock.
class VirtualTime : public ::testing::Test {
  protected:
    void SetUp() override { loop = orvane::testing::ManualMainQueue::install(); }
    void TearDown() override { loop->uninstall(); }
    std::shared_ptr<orvane::testing::ManualMainQueue> loop;
};

TEST_F(VirtualTime, mainQueueRunsOnlyWhenDrained) {
    int ran = 0;
    mainQueue()->async([&] { ++ran; });
    EXPECT_TRUE(isMainThread());
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(loop->runUntilIdle(), 1);
    EXPECT_EQ(ran, 1);
}

TEST_F(VirtualTime, oneShotFiresAtItsDeadlineAndNotBefore) {
    int fired = 0;
    auto start = now();
    TimePoint firedAt;
    auto timer = Timer::oneShot(mainQueue(), 22s, [&] {
        ++fired;
        firedAt = now();
    });
    // Stops one millisecond short of the 22 s deadline; the next advance lands exactly on it.
    loop->advance(21999ms);
    EXPECT_EQ(fired, 0);
    loop->advance(1ms);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(firedAt - start, 22s);
    loop->advance(100s);
    EXPECT_EQ(fired, 1);
}

TEST_F(VirtualTime, repeatingTimerKeepsItsPeriodUntilCancelledFromItsHandler) {
    std::vector<Duration> ticks;
    auto start = now();
    // Declared before it is assigned, because the handler captures it by reference in order to
    // cancel it.
    std::shared_ptr<Timer> timer;
    // The first tick comes after 10 s and the others 15 s apart: 10, 25, 40. A fourth would fall
    // at 55 s, well within the 120 s advanced below, so its absence shows that the cancel worked.
    timer = Timer::repeating(mainQueue(), 10s, 15s, [&] {
        ticks.push_back(now() - start);
        if (ticks.size() == 3) {
            timer->cancel();  // safe from inside its own handler
        }
    });
    loop->advance(120s);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0], 10s);
    EXPECT_EQ(ticks[1], 25s);
    EXPECT_EQ(ticks[2], 40s);
    EXPECT_TRUE(timer->isCancelled());
    EXPECT_EQ(loop->pendingTimers(), 0u);
}

TEST_F(VirtualTime, cancelBeforeDeadlinePreventsTheHandler) {
    int fired = 0;
    auto timer = Timer::oneShot(mainQueue(), 1200ms, [&] { ++fired; });
    loop->advance(600ms);
    timer->cancel();
    loop->advance(10s);
    EXPECT_EQ(fired, 0);
}

TEST(RunLoop, runsPostsFromOtherThreadsUntilStopped) {
    RunLoop loop;
    std::vector<int> seen;
    std::thread poster([&] {
        for (int i = 0; i < 10; ++i) {
            loop.async([&seen, i] { seen.push_back(i); });
        }
        // Posted last by the same thread, so the loop stops only after the ten numbers have been
        // taken.
        loop.async([&] { loop.stop(); });
    });
    loop.run();
    poster.join();
    EXPECT_EQ(seen.size(), 10u);
    // The condition already holds, so this must succeed even though the loop was stopped before.
    EXPECT_TRUE(loop.runUntil([&] { return seen.size() == 10; }, 1s));
}

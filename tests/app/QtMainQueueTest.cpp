/*
 * Posts twenty numbered jobs to the Qt main queue from a second thread and checks that they run
 * later, on the main thread, in posting order.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <thread>
#include <vector>

#include "Orvane/shell/QtMainQueue.h"

using orvane::shell::QtMainQueue;

TEST(QtMainQueue, runsPostsFromAnyThreadOnTheGuiThreadInOrder) {
    QtMainQueue queue;
    EXPECT_TRUE(queue.isCurrent());
    std::vector<int> order;
    std::atomic<bool> offThread{false};
    std::thread poster([&] {
        offThread = !queue.isCurrent();
        for (int i = 0; i < 20; ++i) {
            queue.async([&order, &queue, i] {
                EXPECT_TRUE(queue.isCurrent());
                order.push_back(i);
            });
        }
    });
    poster.join();
    EXPECT_TRUE(offThread);
    EXPECT_TRUE(order.empty());  // never run synchronously
    QElapsedTimer timer;
    timer.start();
    // Posts run only while events are processed, so the loop pumps them itself. The 5 s limit
    // turns a lost post into a failed size check instead of a hang.
    while (order.size() < 20 && timer.elapsed() < 5000) {
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(order[i], i);
    }
}

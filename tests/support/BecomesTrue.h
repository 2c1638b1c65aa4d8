#pragma once
// Waits for a condition that another thread or process makes true, looking every 10 ms, for
// at most `limit`. Test threads only.

#include <chrono>
#include <functional>
#include <thread>

namespace orvane::testing {

inline bool becomesTrue(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace orvane::testing

#include "platform/observe/Observers.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orvane::observe {
namespace {

TEST(ObserversTest, notifiesInOrderUntilEachSubscriptionEnds) {
    Observers<int> observers;
    std::vector<std::string> calls;
    auto first = observers.subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    auto second = observers.subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    observers.notify(1);
    first.reset();
    observers.notify(2);
    Subscription moved = std::move(second);
    observers.notify(3);
    moved = Subscription();
    observers.notify(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2", "b3"}));
    EXPECT_EQ(observers.size(), 0u);
}

TEST(ObserversTest, subscribersMayUnsubscribeOthersAndNotifyAgainFromTheirCall) {
    Observers<int> observers;
    std::vector<int> later;
    std::optional<Subscription> victim;
    auto first = observers.subscribe([&](int v) {
        victim.reset();  // removed during the walk: not called any more
        if (v == 1) {
            observers.notify(2);
        }
    });
    victim = observers.subscribe([&](int v) { later.push_back(v); });
    observers.notify(1);
    EXPECT_TRUE(later.empty());
}

TEST(ObserversTest, aSubscriptionMayOutliveItsObservers) {
    Subscription subscription;
    {
        Observers<> observers;
        subscription = observers.subscribe([] {});
    }
    subscription.reset();  // must not touch the destroyed list
    SUCCEED();
}

}  // namespace
}  // namespace orvane::observe

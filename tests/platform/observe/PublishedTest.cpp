#include "platform/observe/Published.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::observe {
namespace {

TEST(Published, notifiesEveryAssignmentButNotTheInitialValue) {
    Published<std::string> value("first");
    std::vector<std::string> seen;
    auto subscription = value.subscribe([&](const std::string& now) { seen.push_back(now); });
    value.initialize("loaded");  // read before anybody watched
    value.set("a");
    value.set("a");  // equal values are events too
    value.update([](std::string& text) { text += "b"; });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a", "ab"}));
    EXPECT_EQ(value.get(), "ab");

    subscription.reset();
    value.set("c");
    EXPECT_EQ(seen.size(), 3u);
}

// An observer may assign again from inside its own notification; each assignment is seen with
// the value it stored.
TEST(Published, observersMayAssignFromTheirOwnNotification) {
    Published<int> value;
    std::vector<int> seen;
    auto first = value.subscribe([&](const int& now) {
        seen.push_back(now);
        if (now == 1) {
            value.set(2);
        }
    });
    value.set(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(value.get(), 2);
}

}  // namespace
}  // namespace orvane::observe

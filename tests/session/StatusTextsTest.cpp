// StatusTexts alone: which texts go when their cause goes.
#include "Orvane/session/StatusTexts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvane::testing {
namespace {

using Cause = StatusTexts::Cause;

// The test owns the published message and StatusTexts writes into it, so the tests read the
// outcome there. The callback only counts how often a cause's text was taken away.
class StatusTextsTest : public ::testing::Test {
  protected:
    observe::Published<std::optional<std::string>> message;
    int causesGone = 0;
    StatusTexts texts{message, [this] { ++causesGone; }};
};

// Each case shows one or two texts, clears one cause and compares what is left. For example,
// "loading" then "engine failed" leaves "engine failed" when packLoading is cleared, because the
// later text belongs to meetingEngine.
TEST_F(StatusTextsTest, aTextGoesOnlyWithTheCauseThatShowedItLast) {
    struct Case {
        const char* name;
        std::function<void(StatusTexts&)> before;
        Cause cleared;
        std::optional<std::string> after;
    };
    const std::vector<Case> cases{
        {"its own cause", [](StatusTexts& t) { t.show(Cause::micPipeline, "mic"); },
         Cause::micPipeline, std::nullopt},
        {"another cause", [](StatusTexts& t) { t.show(Cause::micPipeline, "mic"); },
         Cause::meetingEngine, "mic"},
        {"replaced by another cause's text",
         [](StatusTexts& t) {
             t.show(Cause::packLoading, "loading");
             t.show(Cause::meetingEngine, "engine failed");
         },
         Cause::packLoading, "engine failed"},
        {"replaced by a text of no cause",
         [](StatusTexts& t) {
             t.show(Cause::meetingEngine, "engine failed");
             t.set("no sound server");
         },
         Cause::meetingEngine, "no sound server"},
        {"an empty text of its cause", [](StatusTexts& t) { t.show(Cause::meetingEngine, ""); },
         Cause::meetingEngine, std::nullopt},
    };
    for (const Case& c : cases) {
        // The cases share one StatusTexts, so the text left by the case before must go first. The
        // counter is reset after that, so it covers this case alone.
        texts.set(std::nullopt);
        causesGone = 0;
        c.before(texts);
        texts.clear(c.cleared);
        EXPECT_EQ(message.get(), c.after) << c.name;
        // The callback runs exactly when clear removed the text: once where nothing is left, and
        // not at all where another text stayed.
        EXPECT_EQ(causesGone, c.after ? 0 : 1) << c.name;
    }
}

TEST_F(StatusTextsTest, aCauseWhoseTextIsGoneAlreadyChangesNothing) {
    texts.show(Cause::micPipeline, "mic");
    texts.clear(Cause::micPipeline);
    int notified = 0;
    // Subscribed after the first clear, so a count above zero could only come from the second one
    // publishing an unchanged value.
    auto subscription = message.subscribe([&](const std::optional<std::string>&) { ++notified; });
    texts.clear(Cause::micPipeline);
    EXPECT_EQ(notified, 0);
    // The one call is from the first clear; the second adds none.
    EXPECT_EQ(causesGone, 1);
}

// The hint that takes the place of a caused text must not be taken for that text.
TEST_F(StatusTextsTest, aTextWrittenWhenACauseGoesStaysForThatCause) {
    // The callback uses the object it is handed to, so it may run only after construction, here
    // from clear.
    StatusTexts withHint{message, [&] { withHint.set("add your key"); }};
    withHint.show(Cause::packLoading, "loading");
    // Removes "loading" and then runs the callback, which writes the hint through set. The hint
    // has no cause, so the second clear finds nothing of packLoading's to remove.
    withHint.clear(Cause::packLoading);
    EXPECT_EQ(message.get(), "add your key");
    withHint.clear(Cause::packLoading);
    EXPECT_EQ(message.get(), "add your key");
}

}  // namespace
}  // namespace orvane::testing

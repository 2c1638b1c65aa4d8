// LineChannel alone: a fake translator answered by index, on virtual time.
#include "Orvane/session/LineChannel.h"

#include <gtest/gtest.h>

#include "tests/session/support/FakeTranslator.h"
#include "tests/support/ManualMainQueue.h"

namespace orvane::testing {
namespace {

class LineChannelTest : public ::testing::Test {
  protected:
    void TearDown() override { main->uninstall(); }

    // The hooks record calls as short strings: "text=translation" for a live reply, "text!" for a
    // live failure, and a trailing "?" on a stored line that was not translated.
    std::unique_ptr<LineChannel> makeChannel(bool storesUntranslatedFinals) {
        return std::make_unique<LineChannel>(
            translator, storesUntranslatedFinals,
            LineChannel::Hooks{
                [this](const LineChannel::Line& line, const std::string& translation) {
                    live.push_back(line.text + "=" + translation);
                },
                [this](const LineChannel::Line& line, const Error&) {
                    live.push_back(line.text + "!");
                },
                [this](const LineChannel::Line& line, const std::string& translation,
                       bool translated) {
                    stored.push_back(line.text + "=" + translation + (translated ? "" : "?"));
                }});
    }
    // Returns accept's answer, which is false when a partial comes too soon and is not sent for
    // translation.
    bool say(LineChannel& channel, const std::string& text, bool isFinal) {
        LineChannel::Line line;
        line.text = text;
        line.isFinal = isFinal;
        return channel.accept(std::move(line), {"English", "German", {}});
    }

    std::shared_ptr<ManualMainQueue> main = ManualMainQueue::install();
    std::shared_ptr<FakeTranslator> translator = std::make_shared<FakeTranslator>();
    std::vector<std::string> live, stored;
};

TEST_F(LineChannelTest, throttlesPartialsAndLetsOnlyTheNewestRequestReachTheLiveFields) {
    auto channel = makeChannel(true);
    EXPECT_TRUE(say(*channel, "a", false));
    main->advanceSeconds(0.5);
    EXPECT_FALSE(say(*channel, "a b", false));  // too soon after "a"
    main->advanceSeconds(0.05);
    // The interval runs from the last accepted partial, "a", and not from the refused "a b".
    EXPECT_TRUE(say(*channel, "a b c", false));  // exactly 0.55 s
    EXPECT_TRUE(translator->at(0).cancelled);
    // The fake still answers the cancelled request, so the channel itself has to ignore the late
    // reply.
    translator->succeed(0, "A");
    translator->succeed(1, "ABC");
    main->runUntilIdle();
    EXPECT_EQ(live, std::vector<std::string>{"a b c=ABC"});
    EXPECT_TRUE(stored.empty());
}

TEST_F(LineChannelTest, finalsAreStoredInTheOrderHeardWhateverTheirRepliesOrder) {
    for (bool untranslated : {true, false}) {
        SCOPED_TRACE(untranslated ? "stores untranslated finals" : "stores translated only");
        live.clear();
        stored.clear();
        // Both passes share one translator, whose requests keep their numbers, so indexes count
        // from here.
        const std::size_t base = translator->count();
        auto channel = makeChannel(untranslated);
        say(*channel, "one", true);
        say(*channel, "two", true);  // overtakes "one", whose request goes on
        EXPECT_FALSE(translator->at(base).cancelled);
        // Already has its text and needs no reply, yet must queue behind the finals still waiting.
        // It is stored as untranslated in both modes.
        channel->storeAfterWaiting("three", "drei");
        translator->succeed(base + 1, "zwei");
        main->runUntilIdle();
        EXPECT_TRUE(stored.empty());  // waits for "one"
        // A failure settles "one" just as a reply would and frees the lines behind it. Whether
        // "one" is itself stored, with an empty translation, depends on the flag.
        translator->fail(base, Error{"Test", 1, "down"});
        main->runUntilIdle();
        EXPECT_EQ(live, std::vector<std::string>{"two=zwei"});  // the overtaken reply is silent
        EXPECT_EQ(stored, untranslated
                              ? (std::vector<std::string>{"one=?", "two=zwei", "three=drei?"})
                              : (std::vector<std::string>{"two=zwei", "three=drei?"}));
        main->advanceSeconds(1);
    }
}

TEST_F(LineChannelTest, releaseKeepsFinalsForTheTranscriptAndDropCancelsEverything) {
    auto channel = makeChannel(true);
    say(*channel, "final", true);
    // The request for a final goes on after release, so its translation is still stored although
    // it no longer shows live.
    channel->release();
    translator->succeed(0, "Ende");
    main->runUntilIdle();
    EXPECT_TRUE(live.empty());  // the stop left the live fields
    EXPECT_EQ(stored, std::vector<std::string>{"final=Ende"});

    // Moves past the throttle interval, so the partial is accepted and gets request 1.
    main->advanceSeconds(1);
    say(*channel, "partial", false);
    channel->release();
    // A partial is never stored, so nothing needs its reply once the live fields are left.
    EXPECT_TRUE(translator->at(1).cancelled);

    main->advanceSeconds(1);
    say(*channel, "cleared", true);
    EXPECT_NE(channel->newestWaitingFinal(), nullptr);
    channel->drop();
    EXPECT_TRUE(translator->at(2).cancelled);
    EXPECT_EQ(channel->newestWaitingFinal(), nullptr);
    translator->succeed(2, "weg");
    main->runUntilIdle();
    // Still only "final=Ende": the reply to the dropped line was not stored.
    EXPECT_EQ(stored.size(), 1u);
}

}  // namespace
}  // namespace orvane::testing

// SpeechEngineStarter alone, on the scripted engines and virtual time.
#include "Orvane/session/SpeechEngineStarter.h"

#include <gtest/gtest.h>

#include "tests/session/support/FakeCapture.h"
#include "tests/support/ManualMainQueue.h"

namespace orvane::testing {
namespace {

class SpeechEngineStarterTest : public ::testing::Test {
  protected:
    void TearDown() override { main->uninstall(); }

    // Appends each result to ready, so the size of ready tells whether a start has delivered yet.
    SpeechEngineStarter::Ready collect() {
        return
            [this](SpeechEngineStarter::Started started) { ready.push_back(std::move(started)); };
    }

    std::shared_ptr<ManualMainQueue> main = ManualMainQueue::install();
    std::shared_ptr<FakeEngines> engines = std::make_shared<FakeEngines>();
    std::vector<bool> loading;
    std::vector<SpeechEngineStarter::Started> ready;
    // Declared last because it is built from engines and its callback writes to loading. The 4 is
    // the thread count that the pack test finds again in packThreads.
    SpeechEngineStarter starter{engines, 4, [this](bool now) { loading.push_back(now); }};
};

TEST_F(SpeechEngineStarterTest, thePlatformEngineStartsAtOnceAndThePackOnTheLoader) {
    starter.start("en-US", collect());
    // Nothing has run the main queue yet, so the platform engine's result must have come from
    // within start itself.
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_FALSE(ready[0].isPack);
    EXPECT_TRUE(ready[0].status.ok());
    EXPECT_TRUE(loading.empty());

    engines->packReady = true;
    // Holds the load open; otherwise there would be no moment at which to see isLoading true and
    // ready unchanged.
    engines->holdPackLoads = true;
    EXPECT_TRUE(starter.choosesPack("zh-Hans"));
    // A ready pack is not enough: the language must be one that it serves.
    EXPECT_FALSE(starter.choosesPack("fr-FR"));
    starter.start("zh-Hans", collect());
    EXPECT_TRUE(starter.isLoading());
    EXPECT_EQ(ready.size(), 1u);
    engines->finishPackLoads();
    // The finished load is delivered through the main queue, so ready stays at one until the queue
    // has run.
    main->runUntilIdle();
    ASSERT_EQ(ready.size(), 2u);
    EXPECT_TRUE(ready[1].isPack);
    EXPECT_EQ(engines->packThreads, std::vector<int>{4});
    EXPECT_FALSE(starter.isLoading());
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
}

TEST_F(SpeechEngineStarterTest, aNewerStartOrACancelMakesALoadVoidAndStopsItsEngine) {
    engines->packReady = true;
    engines->holdPackLoads = true;
    starter.start("en-US", collect());
    starter.start("zh-Hans", collect());  // replaces the English load
    starter.cancel();                     // and this one too
    EXPECT_FALSE(starter.isLoading());
    // Each pack start reports true. The replaced load reports no false of its own, so the one
    // false comes from cancel.
    EXPECT_EQ(loading, (std::vector<bool>{true, true, false}));
    engines->finishPackLoads();
    main->runUntilIdle();
    EXPECT_TRUE(ready.empty());
    // Void loads still run to their end and make their engines. Each must then be stopped exactly
    // once, since no caller receives it to stop it.
    ASSERT_EQ(engines->made.size(), 2u);
    for (const auto& engine : engines->made) {
        EXPECT_FALSE(engine->running);
        EXPECT_EQ(engine->stopCount, 1);
    }
    // Then a platform start ends nothing more that is loading.
    engines->packReady = false;
    // With no pack ready, the same "en-US" that loaded a pack above now gets the platform engine
    // at once.
    starter.start("en-US", collect());
    EXPECT_EQ(ready.size(), 1u);
    EXPECT_EQ(loading.size(), 3u);
}

}  // namespace
}  // namespace orvane::testing

#include <gtest/gtest.h>
#include <pulse/def.h>
#include <unistd.h>

#include <chrono>

#include "platform/pulse/AudioEngine.h"
#include "platform/pulse/PulseAudioTap.h"
#include "platform/system/AudioServer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SilentBus.h"

namespace orvane::pulse {
namespace {

using Clock = std::chrono::steady_clock;

// A server socket that accepts and never answers: every connection ends in an error within its
// time-out instead of waiting for a reply that never comes.
TEST(SilentSoundServer, everyConnectionGivesUpWithAnError) {
    testing::SilentBus silent;
    ASSERT_TRUE(silent.listening());
    const std::string server = "unix:" + silent.path();
    testing::ScopedEnvironment pointed("PULSE_SERVER", server.c_str());

    auto began = Clock::now();
    EXPECT_FALSE(system::audioServerReachable());
    EXPECT_LT(Clock::now() - began, std::chrono::seconds(3));

    began = Clock::now();
    auto tap = PulseAudioTap::connect("Orvane test", getpid(), nullptr, nullptr);
    ASSERT_FALSE(tap);
    EXPECT_EQ(tap.error().code, PA_ERR_TIMEOUT);
    EXPECT_LT(Clock::now() - began, std::chrono::seconds(6));

    began = Clock::now();
    auto engine = AudioEngine::create();
    EXPECT_FALSE(engine->start());
    EXPECT_LT(Clock::now() - began, std::chrono::seconds(6));
}

}  // namespace
}  // namespace orvane::pulse

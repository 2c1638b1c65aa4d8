/*
 * Checks the step from a model pack to sherpa-onnx configurations and then to native handles. The
 * configurations are only compared as structs, so invented paths are enough for them, while the
 * handles are made from the fixture pack and from copies with one file broken. Failures have to
 * come back as error values, which is why all the broken packs can be tried one after another in
 * this process.
 */
#include "core/speech/sherpa/SherpaHandles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/speech/SherpaASRError.h"
#include "tests/core/speech/SherpaFixturePack.h"
#include "tests/support/TemporaryFolder.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::copyFixturePack;
using testing::fixturePack;
using testing::overwriteFile;
using testing::TemporaryFolder;

TEST(SherpaHandles, reportsThePinnedRuntimeVersions) {
    EXPECT_EQ(sherpa::sherpaVersion(), "2.0.3");
    // No number is pinned here, unlike for sherpa: every answer but "unknown" and the empty string
    // passes.
    EXPECT_NE(sherpa::onnxruntimeVersion(), "unknown");
    EXPECT_FALSE(sherpa::onnxruntimeVersion().empty());
}

TEST(SherpaHandles, fillsOnlyTheNamedConfigurationFields) {
    const SherpaPackAModels pack{"/p", "/p/m.onnx", "/p/t.txt", "/p/v.onnx"};
    // The configuration structs hold bare char pointers that own nothing, so the arena must live
    // until the last string check below.
    sherpa::CStringArena arena;
    const auto recognizer = sherpa::recognizerConfig(pack, 3, "ja", arena);
    EXPECT_EQ(recognizer.feat_config.sample_rate, 16000);
    EXPECT_EQ(recognizer.feat_config.feature_dim, 80);
    EXPECT_STREQ(recognizer.model_config.tokens, "/p/t.txt");
    EXPECT_EQ(recognizer.model_config.num_threads, 3);
    EXPECT_EQ(recognizer.model_config.debug, 0);
    EXPECT_STREQ(recognizer.model_config.provider, "cpu");
    EXPECT_STREQ(recognizer.model_config.sense_voice.model, "/p/m.onnx");
    EXPECT_STREQ(recognizer.model_config.sense_voice.language, "ja");
    EXPECT_EQ(recognizer.model_config.sense_voice.use_itn, 1);
    EXPECT_STREQ(recognizer.decoding_method, "greedy_search");
    // A few fields the builder does not name: they must be null or zero. Left uninitialized, such
    // a pointer would hold stray bytes that the library could read as a string.
    EXPECT_EQ(recognizer.model_config.model_type, nullptr);
    EXPECT_EQ(recognizer.lm_config.model, nullptr);
    EXPECT_EQ(recognizer.max_active_paths, 0);

    const auto vad = sherpa::vadConfig(pack, arena);
    EXPECT_STREQ(vad.silero_vad.model, "/p/v.onnx");
    EXPECT_FLOAT_EQ(vad.silero_vad.threshold, 0.4f);
    EXPECT_FLOAT_EQ(vad.silero_vad.min_silence_duration, 0.45f);
    EXPECT_FLOAT_EQ(vad.silero_vad.min_speech_duration, 0.25f);
    // The window is counted in samples: 512 at 16000 Hz are 32 ms.
    EXPECT_EQ(vad.silero_vad.window_size, 512);
    EXPECT_FLOAT_EQ(vad.silero_vad.max_speech_duration, 12.0f);
    EXPECT_EQ(vad.sample_rate, 16000);
    EXPECT_EQ(vad.num_threads, 1);
    EXPECT_STREQ(vad.provider, "cpu");
    EXPECT_EQ(vad.debug, 0);
    EXPECT_EQ(vad.ten_vad.model, nullptr);
}

TEST(SherpaHandles, createsBothHandlesFromTheFixturePack) {
    auto handles = sherpa::createHandles(fixturePack(), 1, "auto");
    ASSERT_TRUE(handles.ok()) << handles.error().description;
    EXPECT_NE(handles.value().recognizer, nullptr);
    EXPECT_NE(handles.value().vad, nullptr);
}

// Regression: a model without the recognizer's metadata made the library exit the process, and a
// malformed token list made it abort; both must come back as the creation error instead.
TEST(SherpaHandles, brokenPackFailsWithTheCreationErrorAndTheProcessGoesOn) {
    struct Case {
        const char* name;
        std::function<void(const SherpaPackAModels&)> breakPack;
        long expectedCode;
    };
    // The expected code tells which of the two handles failed. The first three cases leave the
    // detector file intact and the last two leave the recognizer's files intact, so a mixed-up
    // code shows.
    const Case cases[] = {
        {"zero-byte model", [](auto& p) { overwriteFile(p.senseVoiceModelPath, ""); },
         sherpaasrerror::kRecognizerInitFailed},
        {"model without metadata",
         [](auto& p) {
             // The detector is a loadable ONNX file, so this gets further than the zero-byte case.
             // The copy needs overwrite_existing because copyFixturePack has already put a file
             // there, and copy_file would throw otherwise.
             fs::copy_file(p.sileroVadModelPath, p.senseVoiceModelPath,
                           fs::copy_options::overwrite_existing);
         },
         sherpaasrerror::kRecognizerInitFailed},
        {"malformed tokens", [](auto& p) { overwriteFile(p.senseVoiceTokensPath, "x\n"); },
         sherpaasrerror::kRecognizerInitFailed},
        {"zero-byte detector", [](auto& p) { overwriteFile(p.sileroVadModelPath, ""); },
         sherpaasrerror::kVadInitFailed},
        {"recognizer model as detector",
         [](auto& p) {
             fs::copy_file(p.senseVoiceModelPath, p.sileroVadModelPath,
                           fs::copy_options::overwrite_existing);
         },
         sherpaasrerror::kVadInitFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new folder: the copy in copyFixturePack does not overwrite existing
        // files, and damage from one case must not reach the next.
        TemporaryFolder folder("orvane-sherpa");
        const SherpaPackAModels pack = copyFixturePack(folder.path());
        c.breakPack(pack);
        auto handles = sherpa::createHandles(pack, 1, "auto");
        ASSERT_FALSE(handles.ok());
        EXPECT_TRUE(sherpaasrerror::is(handles.error(), c.expectedCode))
            << handles.error().description;
    }
}

}  // namespace
}  // namespace orvane

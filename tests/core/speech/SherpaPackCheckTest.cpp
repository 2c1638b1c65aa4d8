/*
 * Runs the pack-check helper as a separate process and judges it by its exit status. The tests go
 * through checkPart, which builds a well-formed command line, except the last one, which passes
 * raw argument lists. Broken packs are made by copying the fixture pack to a temporary folder and
 * overwriting one model with the other, so the file is present but holds the wrong model.
 */
#include "core/speech/sherpa/SherpaPackCheck.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/process/Process.h"
#include "tests/core/speech/SherpaFixturePack.h"
#include "tests/support/TemporaryFolder.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using sherpa::PackPart;
using testing::copyFixturePack;
using testing::fixturePack;
using testing::TemporaryFolder;

// Returns the helper's exit status, or -1 when the process could not be run. The EXPECT_TRUE has
// recorded a failure by then, so a -1 cannot slip through the tests that merely expect a status
// other than 0.
int checkPart(PackPart part, const SherpaPackAModels& models) {
    const auto status =
        process::run(ORVANE_PACK_CHECK_PATH, sherpa::packCheckArguments(part, models, 1, "auto"));
    EXPECT_TRUE(status.ok()) << status.error().description;
    return status.ok() ? status.value() : -1;
}

TEST(SherpaPackCheck, passesBothPartsOfTheFixturePack) {
    EXPECT_EQ(checkPart(PackPart::recognizer, fixturePack()), 0);
    EXPECT_EQ(checkPart(PackPart::detector, fixturePack()), 0);
}

// The library ends the helper with a status of its own on this detector; only the detector's
// run may fail, or the engine would report the wrong part.
TEST(SherpaPackCheck, aBrokenDetectorFailsOnlyTheDetectorsRun) {
    TemporaryFolder folder("orvane-pack-check");
    const SherpaPackAModels pack = copyFixturePack(folder.path());
    // The target already exists in the copied pack, and copy_file reports an error in that case
    // unless told to overwrite.
    fs::copy_file(pack.senseVoiceModelPath, pack.sileroVadModelPath,
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(checkPart(PackPart::recognizer, pack), 0);
    EXPECT_NE(checkPart(PackPart::detector, pack), 0);
}

// The whole pack in one run: its status names the part that failed, also when the library
// ends the helper on a broken detector.
TEST(SherpaPackCheck, oneRunOverTheWholePackNamesThePartThatFailed) {
    EXPECT_EQ(checkPart(PackPart::pack, fixturePack()), 0);

    TemporaryFolder folder("orvane-pack-check-whole");
    // Each broken pack gets its own subfolder, so exactly one part is wrong in each and the status
    // can be pinned to it.
    const SherpaPackAModels brokenDetector = copyFixturePack(folder.path() / "detector");
    fs::copy_file(brokenDetector.senseVoiceModelPath, brokenDetector.sileroVadModelPath,
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(checkPart(PackPart::pack, brokenDetector), sherpa::kPackCheckDetectorFailed);

    const SherpaPackAModels brokenRecognizer = copyFixturePack(folder.path() / "recognizer");
    fs::copy_file(brokenRecognizer.sileroVadModelPath, brokenRecognizer.senseVoiceModelPath,
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(checkPart(PackPart::pack, brokenRecognizer), sherpa::kPackCheckRecognizerFailed);
}

TEST(SherpaPackCheck, rejectsAMalformedCommandLine) {
    const SherpaPackAModels pack = fixturePack();
    // In order: no arguments, an unknown part, a count of zero, a count with trailing characters,
    // and a missing last argument. The model paths are good, so a rejection can come from the
    // command line alone.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"everything", pack.senseVoiceModelPath, pack.senseVoiceTokensPath, pack.sileroVadModelPath,
         "1", "auto"},
        {"recognizer", pack.senseVoiceModelPath, pack.senseVoiceTokensPath, pack.sileroVadModelPath,
         "0", "auto"},
        {"recognizer", pack.senseVoiceModelPath, pack.senseVoiceTokensPath, pack.sileroVadModelPath,
         "2x", "auto"},
        {"recognizer", pack.senseVoiceModelPath, pack.senseVoiceTokensPath, pack.sileroVadModelPath,
         "1"},
    };
    for (const auto& arguments : cases) {
        const auto status = process::run(ORVANE_PACK_CHECK_PATH, arguments);
        ASSERT_TRUE(status.ok()) << status.error().description;
        // A rejected command line still counts as a successful run, with 2 as the exit status.
        EXPECT_EQ(status.value(), 2) << ::testing::PrintToString(arguments);
    }
}

}  // namespace
}  // namespace orvane

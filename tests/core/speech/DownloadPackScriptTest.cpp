#include <gtest/gtest.h>

#include <filesystem>

#include "core/speech/SherpaPackAModelLocator.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TemporaryFolder.h"

using orvane::SherpaPackAModelLocator;
using orvane::testing::runShell;
using orvane::testing::shellQuoted;
using orvane::testing::TemporaryFolder;

namespace {

bool packInstalledAt(const std::filesystem::path& folder) {
    auto models = SherpaPackAModelLocator::resolveInstalledModels(folder);
    return models && std::filesystem::path(models->rootDirectory) == folder;
}

const std::filesystem::path kPack = ORVANE_FIXTURE_PACK;
const std::filesystem::path kScript =
    std::filesystem::path(ORVANE_SOURCE_DIR) / "scripts/download-pack-a-models.sh";

orvane::testing::CommandOutput install(const std::string& archiveUrl,
                                       const std::filesystem::path& target) {
    return runShell("ORVANE_SENSEVOICE_URL=" + shellQuoted(archiveUrl) +
                    " ORVANE_VAD_MODEL=" + shellQuoted(kPack / "silero_vad_v5.onnx") + " " +
                    shellQuoted(kScript) + " " + shellQuoted(target) + " 2>&1");
}

}  // namespace

TEST(DownloadPackScript, installsAPackTheLocatorAcceptsAndKeepsItWhenAFetchFails) {
    TemporaryFolder temp("orvane-pack-download");
    // An archive shaped like the release: one top folder holding the model and its tokens.
    auto release = temp / "release/sherpa-onnx-sense-voice-test";
    std::filesystem::create_directories(release);
    std::filesystem::copy(kPack / "sense-voice-int8/model.int8.onnx", release);
    std::filesystem::copy(kPack / "sense-voice-int8/tokens.txt", release);
    auto archive = temp / "sensevoice.tar.bz2";
    ASSERT_EQ(
        runShell("tar -cjf " + shellQuoted(archive) + " -C " + shellQuoted(temp / "release") + " .")
            .exitStatus,
        0);

    auto target = temp / "models/pack-a";
    auto installed = install("file://" + archive.string(), target);
    ASSERT_EQ(installed.exitStatus, 0) << installed.output;
    EXPECT_TRUE(packInstalledAt(target));

    auto failed = install("file://" + (temp / "missing.tar.bz2").string(), target);
    EXPECT_NE(failed.exitStatus, 0);
    EXPECT_TRUE(packInstalledAt(target));
    // Nothing of the attempts is left beside the pack.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp / "models"),
                            std::filesystem::directory_iterator()),
              1);
}

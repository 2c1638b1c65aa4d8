/*
 * Runs the pack download script through the shell on a local archive and judges the outcome by
 * what SherpaPackAModelLocator finds in the target folder. The test makes three installs into the
 * same folder, and their order matters: a good one, one whose archive is missing and one whose
 * checksums do not fit. The two failing runs only prove something because the first one left a
 * pack there that they could destroy.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/speech/SherpaPackAModelLocator.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TemporaryFolder.h"

using orvane::SherpaPackAModelLocator;
using orvane::testing::runShell;
using orvane::testing::shellQuoted;
using orvane::testing::TemporaryFolder;

namespace {

// The root is compared because the locator can also find a pack in other places; one found
// elsewhere must not pass for one in `folder`.
bool packInstalledAt(const std::filesystem::path& folder) {
    auto models = SherpaPackAModelLocator::resolveInstalledModels(folder);
    return models && std::filesystem::path(models->rootDirectory) == folder;
}

const std::filesystem::path kPack = ORVANE_FIXTURE_PACK;
const std::filesystem::path kScript =
    std::filesystem::path(ORVANE_SOURCE_DIR) / "scripts/download-pack-a-models.sh";

// The settings are assignments in front of the command, so they hold for this one run and do not
// touch the test's own environment. With 2>&1 the script's error text joins the output that the
// test searches.
orvane::testing::CommandOutput install(const std::string& archiveUrl,
                                       const std::filesystem::path& target,
                                       const std::filesystem::path& checksums) {
    return runShell("ORVANE_SENSEVOICE_URL=" + shellQuoted(archiveUrl) +
                    " ORVANE_VAD_MODEL=" + shellQuoted(kPack / "silero_vad_v5.onnx") +
                    " ORVANE_PACK_A_CHECKSUMS=" + shellQuoted(checksums) + " " +
                    shellQuoted(kScript) + " " + shellQuoted(target) + " 2>&1");
}

// The fixture pack's sums, in the list format the script checks against.
std::filesystem::path writeFixtureChecksums(const std::filesystem::path& list) {
    // The cd makes sha256sum list names relative to the pack root, so they can be checked in
    // another folder. The redirect also happens after the cd, so `list` has to be an absolute
    // path.
    const auto made = runShell("cd " + shellQuoted(kPack) +
                               " && sha256sum sense-voice-int8/model.int8.onnx"
                               " sense-voice-int8/tokens.txt silero_vad_v5.onnx > " +
                               shellQuoted(list));
    EXPECT_EQ(made.exitStatus, 0);
    return list;
}

}  // namespace

TEST(DownloadPackScript, installsAPackTheLocatorAcceptsAndKeepsItWhenAFetchOrAChecksumFails) {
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

    const auto checksums = writeFixtureChecksums(temp / "fixture.sha256");

    auto target = temp / "models/pack-a";
    auto installed = install("file://" + archive.string(), target, checksums);
    ASSERT_EQ(installed.exitStatus, 0) << installed.output;
    EXPECT_TRUE(packInstalledAt(target));

    auto failed = install("file://" + (temp / "missing.tar.bz2").string(), target, checksums);
    EXPECT_NE(failed.exitStatus, 0);
    EXPECT_TRUE(packInstalledAt(target));

    // The real list: the fixture's model is not the release's, so nothing replaces the pack.
    std::ofstream(target / "kept").put('x');
    // This is the archive that installed well above, so the checksum list is the only thing that
    // can make this run fail.
    auto mismatched =
        install("file://" + archive.string(), target,
                std::filesystem::path(ORVANE_SOURCE_DIR) / "scripts/pack-a-checksums");
    EXPECT_NE(mismatched.exitStatus, 0);
    EXPECT_NE(mismatched.output.find("do not match their checksums"), std::string::npos)
        << mismatched.output;
    EXPECT_NE(mismatched.output.find("model.int8.onnx: FAILED"), std::string::npos)
        << mismatched.output;
    // The marker is in no archive, so it is still here only if the folder itself was left alone. A
    // locator check could not tell the old pack from a fresh copy.
    EXPECT_TRUE(std::filesystem::exists(target / "kept"));
    EXPECT_TRUE(packInstalledAt(target));
    // Nothing of the attempts is left beside the pack.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp / "models"),
                            std::filesystem::directory_iterator()),
              1);
}

/*
 * Installs the finished build into temporary prefixes and exercises the result through shell
 * commands. The first test checks the file layout, the desktop entry and the dynamic sections of
 * the binaries, then starts the installed program. The second adds a model pack, runs a real
 * benchmark over a generated corpus, and repeats it after deleting the helper program. Both need a
 * completed build, because the install step only copies what is already there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "benchmark/BenchmarkArguments.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TemporaryFolder.h"

using orvane::testing::runShell;
using orvane::testing::shellQuoted;
using orvane::testing::TemporaryFolder;

namespace fs = std::filesystem;

namespace {

// Installs the build into `prefix` the way a user does, but as the one component, so that the
// user's own build/install_manifest.txt stays as it was.
void install(const fs::path& prefix) {
    auto run = runShell(shellQuoted(ORVANE_CMAKE_COMMAND) + " --install " +
                        shellQuoted(ORVANE_BINARY_DIR) + " --component orvane --prefix " +
                        shellQuoted(prefix) + " 2>&1");
    // ASSERT macros can only be used in functions returning void, so this helper has no result to
    // hand back.
    ASSERT_EQ(run.exitStatus, 0) << run.output;
}

// Lists the libraries the loader must map at start and the runpath it searches for them.
std::string dynamicSection(const fs::path& binary) {
    return runShell("readelf -d " + shellQuoted(binary)).output;
}

}  // namespace

TEST(InstalledProgram, theLayoutNeedsNothingFromTheBuildTree) {
    TemporaryFolder prefix("orvane-install");
    install(prefix.path());

    for (const char* file : {
             "bin/orvane",
             "libexec/orvane/orvane-pack-check",
             "lib/orvane/libsherpa-onnx-c-api.so",
             "lib/orvane/libonnxruntime.so",
             "lib/orvane/orvane-audio-codecs.so",
             "lib/orvane/orvane-http.so",
             "share/applications/orvane.desktop",
             "share/icons/hicolor/scalable/apps/orvane.svg",
             "share/icons/hicolor/48x48/apps/orvane.png",
             "share/icons/hicolor/64x64/apps/orvane.png",
             "share/icons/hicolor/128x128/apps/orvane.png",
             "share/icons/hicolor/256x256/apps/orvane.png",
         }) {
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    }

    auto validated = runShell("desktop-file-validate " +
                              shellQuoted(prefix / "share/applications/orvane.desktop") + " 2>&1");
    EXPECT_EQ(validated.exitStatus, 0) << validated.output;
    // Demands silence as well, so a remark that leaves the exit status at 0 still fails the test.
    EXPECT_EQ(validated.output, "");

    const std::string program = dynamicSection(prefix / "bin/orvane");
    const std::string helper = dynamicSection(prefix / "libexec/orvane/orvane-pack-check");
    // The loader replaces $ORIGIN with the binary's own folder, which keeps the prefix movable.
    // From bin one step up reaches the prefix; the helper in libexec/orvane needs two. Moving
    // either binary to another depth means changing its runpath too.
    EXPECT_NE(program.find("Library runpath: [$ORIGIN/../lib/orvane]"), std::string::npos)
        << program;
    EXPECT_NE(helper.find("Library runpath: [$ORIGIN/../../lib/orvane]"), std::string::npos)
        << helper;
    for (const char* module : {"orvane-audio-codecs.so", "orvane-http.so"}) {
        const std::string section = dynamicSection(prefix / "lib/orvane" / module);
        // A build path left in here would let the module work on this machine and fail on one
        // without the build tree.
        EXPECT_EQ(section.find(ORVANE_BINARY_DIR), std::string::npos) << section;
    }
    for (const std::string& section : {program, helper}) {
        EXPECT_EQ(section.find(ORVANE_BINARY_DIR), std::string::npos) << section;
        EXPECT_EQ(section.find(ORVANE_SOURCE_DIR), std::string::npos) << section;
        // The model-pack runtime, FFmpeg's codecs and libcurl map megabytes that only some runs
        // use: they are loaded on first use.
        for (const char* loadedLater :
             {"libsherpa-onnx", "libonnxruntime", "libavcodec", "libavformat", "libcurl"}) {
            // Linking one of these directly would add its name to this section and make the loader
            // map it at every start.
            EXPECT_EQ(section.find(loadedLater), std::string::npos) << section;
        }
    }

    // No corpus follows the option, so the program prints its usage and exits with 2. Getting that
    // far also proves that the loader found every library the installed program needs at start.
    auto usage = runShell(shellQuoted(prefix / "bin/orvane") + " --benchmark 2>&1");
    EXPECT_EQ(usage.exitStatus, 2) << usage.output;
    EXPECT_EQ(usage.output, std::string(orvane::benchmark::kUsage) + "\n");
}

// The installed program finds a pack bundled in share/orvane/models/pack-a and tries it with the
// helper in libexec/orvane; without that helper the pack is refused.
TEST(InstalledProgram, findsTheBundledPackAndItsHelper) {
    // Uses a prefix of its own, because the test adds a pack to it and later deletes the helper.
    TemporaryFolder prefix("orvane-install-pack");
    install(prefix.path());
    fs::create_directories(prefix / "share/orvane/models");
    fs::copy(ORVANE_FIXTURE_PACK, prefix / "share/orvane/models/pack-a",
             fs::copy_options::recursive);
    TemporaryFolder work("orvane-install-run");
    auto corpus = runShell(shellQuoted(fs::path(ORVANE_SOURCE_DIR) / "bench/corpus/make-corpus") +
                           " " + shellQuoted(work / "corpus") + " 2>&1");
    ASSERT_EQ(corpus.exitStatus, 0) << corpus.output;

    // No pack anywhere else: an empty home and no ORVANE_PACK_A_DIR.
    const auto runBenchmark = [&] {
        // Both data locations point into the work folder, so a pack installed for the current user
        // can't turn the result true. The prefix is then the one place left that this test has
        // filled.
        return runShell("env -u ORVANE_PACK_A_DIR HOME=" + shellQuoted(work / "home") +
                        " XDG_DATA_HOME=" + shellQuoted(work / "home/data") + " " +
                        shellQuoted(prefix / "bin/orvane") + " --benchmark " +
                        shellQuoted(work / "corpus/ground_truth.json") + " --out " +
                        shellQuoted(work / "report.json") + " --runs 1 2>&1");
    };
    auto found = runBenchmark();
    ASSERT_EQ(found.exitStatus, 0) << found.output;
    EXPECT_NE(found.output.find("packA=true"), std::string::npos) << found.output;

    // Nothing else changes between the two runs, so the different answer is due to the helper
    // alone.
    fs::remove(prefix / "libexec/orvane/orvane-pack-check");
    auto withoutHelper = runBenchmark();
    // A refused pack is not an error: the benchmark still completes with status 0.
    ASSERT_EQ(withoutHelper.exitStatus, 0) << withoutHelper.output;
    EXPECT_NE(withoutHelper.output.find("packA=false"), std::string::npos) << withoutHelper.output;
}

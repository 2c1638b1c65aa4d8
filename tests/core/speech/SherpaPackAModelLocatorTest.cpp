/*
 * Checks how SherpaPackAModelLocator finds an installed pack, chooses a language code for a locale
 * and tidies recognizer text. The packs are folders of one-byte files, which is enough because the
 * lookup goes by which files exist. Two lookup tests pass their own SearchPlaces to stay
 * independent of the machine, and a third changes the process environment to reach the real
 * defaults. The rest are tables of input and expected output.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/speech/SherpaPackAModelLocator.h"
#include "tests/support/TemporaryFolder.h"

namespace fs = std::filesystem;
using orvane::SherpaPackAModelLocator;

namespace {

const char* const kPackFiles[] = {"sense-voice-int8/model.int8.onnx", "sense-voice-int8/tokens.txt",
                                  "silero_vad_v5.onnx"};

// Writes the whole pack when `except` is null, otherwise all but that file. The name is compared
// as text and has to be spelled as in kPackFiles, or nothing is left out.
void installPack(const fs::path& root, const char* except = nullptr) {
    for (const char* file : kPackFiles) {
        if (except && std::string(file) == except) {
            continue;
        }
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "x";
    }
}

}  // namespace

TEST(SherpaPackAModelLocator, findsThePackOnlyWhenAllThreeFilesExist) {
    orvane::testing::TemporaryFolder temp;
    const fs::path root = temp.path() / "pack";
    // The default folder here is a path that is never created, so a pack can only be found in the
    // root passed in, and an incomplete one has nothing to fall back on.
    const SherpaPackAModelLocator::SearchPlaces places{std::nullopt, std::nullopt,
                                                       temp.path() / "none"};
    installPack(root);
    auto found = SherpaPackAModelLocator::resolveInstalledModels(root, places);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->rootDirectory, root);
    EXPECT_EQ(found->senseVoiceModelPath, (root / "sense-voice-int8/model.int8.onnx").string());
    EXPECT_EQ(found->senseVoiceTokensPath, (root / "sense-voice-int8/tokens.txt").string());
    EXPECT_EQ(found->sileroVadModelPath, (root / "silero_vad_v5.onnx").string());

    for (const char* missing : kPackFiles) {
        SCOPED_TRACE(missing);
        // Each round has its own folder, named after the missing file, so files from an earlier
        // round cannot complete the pack.
        const fs::path partial = temp.path() / fs::path(missing).filename();
        installPack(partial, missing);
        EXPECT_FALSE(SherpaPackAModelLocator::resolveInstalledModels(partial, places));
    }
}

TEST(SherpaPackAModelLocator, searchesThePlacesInOrderAndSkipsIncompleteOnes) {
    orvane::testing::TemporaryFolder temp;
    // `resources` is not a pack root like the other places: the locator adds models/pack-a to it,
    // which is why the pack is installed in `bundled`.
    const fs::path given = temp.path() / "given", env = temp.path() / "env",
                   resources = temp.path() / "share/orvane", bundled = resources / "models/pack-a",
                   home = temp.path() / "home";
    // All four places hold a complete pack, so the root that comes back shows the search order and
    // not just what happens to exist.
    for (const fs::path& root : {given, env, bundled, home}) {
        installPack(root);
    }
    installPack(temp.path() / "broken", "silero_vad_v5.onnx");

    struct Case {
        const char* name;
        std::optional<fs::path> explicitRoot;
        std::optional<std::string> environment;
        std::optional<fs::path> resources;
        fs::path expected;
    };
    const Case cases[] = {
        {"given folder first", given, env.string(), resources, given},
        {"environment before bundle", std::nullopt, env.string(), resources, env},
        {"empty environment skipped", std::nullopt, "", resources, bundled},
        {"incomplete given folder skipped", temp.path() / "broken", env.string(), resources, env},
        {"incomplete environment skipped", std::nullopt, (temp.path() / "broken").string(),
         std::nullopt, home},
        {"bundle before default folder", std::nullopt, std::nullopt, resources, bundled},
        {"default folder last", std::nullopt, std::nullopt, std::nullopt, home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SherpaPackAModelLocator::SearchPlaces places{c.environment, c.resources, home};
        auto found = SherpaPackAModelLocator::resolveInstalledModels(c.explicitRoot, places);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->rootDirectory, c.expected);
    }
}

TEST(SherpaPackAModelLocator, readsTheEnvironmentAndDataHomeAtEveryLookup) {
    orvane::testing::TemporaryFolder temp;
    setenv("XDG_DATA_HOME", temp.path().c_str(), 1);
    unsetenv("ORVANE_PACK_A_DIR");
    EXPECT_EQ(SherpaPackAModelLocator::defaultInstallDirectory(),
              temp.path() / "orvane/models/pack-a");
    // Asking once before the files exist matters: an answer remembered from here would make the
    // next check fail.
    EXPECT_FALSE(SherpaPackAModelLocator::isPackAReady());
    installPack(temp.path() / "orvane/models/pack-a");
    EXPECT_TRUE(SherpaPackAModelLocator::isPackAReady());  // installed while running: found

    const fs::path envPack = temp.path() / "env";
    installPack(envPack);
    setenv("ORVANE_PACK_A_DIR", envPack.c_str(), 1);
    // The default folder still holds a complete pack, so this also shows that the environment goes
    // first.
    EXPECT_EQ(SherpaPackAModelLocator::resolveInstalledModels()->rootDirectory, envPack);
    unsetenv("ORVANE_PACK_A_DIR");

    setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
    setenv("HOME", temp.path().c_str(), 1);
    // Only the path is compared; no pack is needed at the fallback under HOME.
    EXPECT_EQ(SherpaPackAModelLocator::defaultInstallDirectory(),
              temp.path() / ".local/share/orvane/models/pack-a");
}

TEST(SherpaPackAModelLocator, mapsLocalesByPlainPrefix) {
    struct Case {
        const char* identifier;
        bool supported;
        const char* code;
    };
    // "auto" is returned for Chinese and for unsupported locales alike, so the code alone does not
    // tell whether a locale is supported. "EN-us" shows that case is ignored, and "kok" gets "ko"
    // because only the first letters are compared, not the whole language part.
    const Case cases[] = {
        {"en-US", true, "en"},     {"EN-us", true, "en"},        {"zh-Hans", true, "auto"},
        {"zh-Hant", true, "auto"}, {"ja-JP", true, "ja"},        {"ko-KR", true, "ko"},
        {"kok", true, "ko"},       {"yue-Hant-HK", true, "yue"}, {"fr-FR", false, "auto"},
        {"de-DE", false, "auto"},  {"", false, "auto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(SherpaPackAModelLocator::supports(c.identifier), c.supported);
        EXPECT_EQ(SherpaPackAModelLocator::senseVoiceLanguageCode(c.identifier), c.code);
    }
}

TEST(SherpaPackAModelLocator, cleansTagsAndWhiteSpace) {
    // Tags go, each run of white space becomes one space, and the ends are trimmed. In the first
    // case removing both tags leaves "  Hello  world\n", which becomes "Hello world". White space
    // includes the no-break space, U+2028 and U+3000, and "<||>" stays because a tag needs
    // something between its bars.
    const std::pair<const char*, const char*> cases[] = {
        {"<|en|><|NEUTRAL|>  Hello  world\n", "Hello world"},
        {"<|en|><|Speech|>a  b\n", "a b"},
        {"x\u3000\u3000y", "x y"},
        {"\u00a0 a\u2028b \u3000", "a b"},
        {"<||>z", "<||>z"},
        {"<|a|b|>", "<|a|b|>"},  // a bar cannot sit inside a tag
        {"<|zh|>你好\t世界", "你好 世界"},
        {"a\u200bb", "a\u200bb"},  // zero-width space is not white space
        {"   ", ""},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(SherpaPackAModelLocator::cleanTranscript(input), expected);
    }
}

/*
 * Tests the preferences store that keeps typed values in one JSON file: exact round trips, private
 * permissions, damaged or foreign content, refused writes, threads and the file's location. A
 * typical test prepares the file by hand, opens a store on it, and then checks the values, the
 * text on disk and the names in the folder. Opening a second store on the same path shows what was
 * really saved, since the first also answers from memory. Standard error is captured around the
 * opening or the failing writes, as the number of messages matters too.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/defaults/JsonFileStore.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

using namespace orvane::defaults;
using orvane::testing::ScopedEnvironment;
using orvane::testing::TemporaryFolder;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty text.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // store opens the file.
    std::ofstream(file, std::ios::binary) << text;
}

unsigned modeOf(const fs::path& path) {
    // Zeroed first, so a failed stat is recorded as a test failure and gives mode 0 instead of
    // stray bits.
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// Lists hidden names too, so a leftover temporary file shows up whatever it is called. Sorting is
// needed because directory order is unspecified.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The folder is not created here, so a test can start with it missing, loosely permitted or
// holding a prepared file. The order of the fields matters, as each path is built from the one
// before.
class JsonFileStoreTest : public ::testing::Test {
  protected:
    TemporaryFolder root_{"orvane-prefs"};
    fs::path folder_ = root_ / "config/orvane";
    fs::path file_ = folder_ / "preferences.json";
};

}  // namespace

TEST_F(JsonFileStoreTest, everyValueSurvivesReopeningExactly) {
    const Bytes allBytes = [] {
        Bytes b;
        for (int i = 0; i < 256; ++i)
            b.push_back(static_cast<std::uint8_t>(i));
        return b;
    }();
    // Chosen for what a text format easily loses: the ends of the integer range, the smallest
    // double, empty values, and a string that looks just like the stored form of bytes but must
    // come back as a string.
    const std::vector<std::pair<std::string, Value>> values = {
        {"orvane.pref.flag", Value{false}},
        {"orvane.pref.min", Value{std::numeric_limits<std::int64_t>::min()}},
        {"orvane.pref.max", Value{std::numeric_limits<std::int64_t>::max()}},
        {"orvane.pref.whole", Value{1.0}},  // must come back a double, not an integer
        {"orvane.pref.tenth", Value{0.1}},
        {"orvane.pref.tiny", Value{5e-324}},
        {"orvane.pref.negativeZero", Value{-0.0}},
        {"orvane.pref.empty", Value{std::string()}},
        {"orvane.pref.text", Value{std::string("日本語 \"quoted\"\n\t\\ \u3000")}},
        {"orvane.pref.json", Value{std::string(R"({"base64":"AA=="})")}},
        {"orvane.pref.noBytes", Value{Bytes{}}},
        {"orvane.pref.allBytes", Value{allBytes}},
        {"orvane.floatingBar.frame.v3", Value{std::string("{{100, 200}, {640, 152}}")}},
    };
    {
        // Lives only in this block, so everything compared below has been read from disk by the
        // second store.
        JsonFileStore store(file_);
        for (const auto& [key, value] : values) {
            ASSERT_TRUE(store.setValue(key, value)) << key;
        }
    }
    JsonFileStore reopened(file_);
    for (const auto& [key, value] : values) {
        EXPECT_EQ(reopened.value(key), value) << key;
    }
    // -0.0 equals 0.0, so the comparison above could not show a lost sign.
    EXPECT_TRUE(std::signbit(*reopened.getDouble("orvane.pref.negativeZero")));
}

TEST_F(JsonFileStoreTest, writesEachChangeAtOnceInReadableForm) {
    JsonFileStore store(file_);
    ASSERT_TRUE(store.setInteger("orvane.pref.fontSize", 28));
    ASSERT_TRUE(store.setBytes("orvane.pref.blob", Bytes{'h', 'i'}));
    // Keys are written in sorted order, not in the order they were set, and bytes become an object
    // with one "base64" member: "hi" gives "aGk=". The file is read while the store is still open,
    // so each change must be written before its setter returns.
    EXPECT_EQ(readText(file_),
              "{\n  \"orvane.pref.blob\": {\n    \"base64\": \"aGk=\"\n  },\n"
              "  \"orvane.pref.fontSize\": 28\n}\n");
    ASSERT_TRUE(store.remove("orvane.pref.blob"));
    EXPECT_EQ(readText(file_), "{\n  \"orvane.pref.fontSize\": 28\n}\n");
}

TEST_F(JsonFileStoreTest, keepsTheFilePrivateAndLeavesNoTemporaryFiles) {
    fs::create_directories(folder_);
    // The folder and file are deliberately left open to others, so the checks below can see them
    // being narrowed.
    fs::permissions(folder_, fs::perms(0755));
    writeText(file_, "{\"orvane.pref.old\": true}");
    fs::permissions(file_, fs::perms(0644));

    JsonFileStore store(file_);
    EXPECT_EQ(modeOf(folder_), 0700u);  // an existing folder is narrowed too
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(store.setInteger("orvane.pref.n", i));
    }
    // Checked after twenty rewrites: each must keep the file private, and none may leave a second
    // name in the folder.
    EXPECT_EQ(modeOf(file_), 0600u);
    EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"preferences.json"});
    EXPECT_EQ(store.getBool("orvane.pref.old"), true);
}

TEST_F(JsonFileStoreTest, createsAMissingFolderPrivate) {
    JsonFileStore store(file_);
    ASSERT_TRUE(store.setBool("orvane.pref.x", true));
    EXPECT_EQ(modeOf(folder_), 0700u);
    EXPECT_EQ(modeOf(file_), 0600u);
}

TEST_F(JsonFileStoreTest, keepsAnUnreadableFileAsideAndStartsEmpty) {
    // The string alone is as long as the limit, so the key and quotes around it push the file
    // over.
    const std::string tooLarge =
        "{\"orvane.pref.a\": \"" + std::string(JsonFileStore::kMaxFileBytes, 'x') + "\"}";
    // The two runs of brackets total 32 bytes less than the limit and the text around them adds
    // 16, so the file stays within the allowed size and only its depth can be the cause.
    const std::size_t levels = JsonFileStore::kMaxFileBytes / 2 - 16;
    const std::string deep =
        "{\"other.list\": " + std::string(levels, '[') + std::string(levels, ']') + "}";
    const std::vector<std::pair<const char*, std::string>> broken = {
        {"truncated", "{\"orvane.pref.a\": tr"},
        {"empty", ""},
        {"not an object", "[1, 2]"},
        {"invalid UTF-8", "{\"orvane.pref.a\": \"\xC3\"}"},
        // A huge file used to be read whole at every start and rewritten at every change.
        {"too large", tooLarge},
        // A value kept for another program, nested this deep, used to crash every start when
        // it was written back out.
        {"nested too deeply", deep},
    };
    for (const auto& [name, contents] : broken) {
        SCOPED_TRACE(name);
        // A fresh folder for each case, so the single name found below belongs to this case.
        TemporaryFolder root("orvane-broken");
        const fs::path file = root / "orvane/preferences.json";
        writeText(file, contents);

        ::testing::internal::CaptureStderr();
        JsonFileStore store(file);
        const std::string message = ::testing::internal::GetCapturedStderr();

        EXPECT_FALSE(store.contains("orvane.pref.a"));
        const auto names = namesIn(file.parent_path());
        // Only one name means that the bad file was moved, not copied, and that opening alone does
        // not write a new one.
        ASSERT_EQ(names.size(), 1u);
        // rfind with position 0 tests for a prefix; what follows it is not pinned down.
        EXPECT_EQ(names[0].rfind("preferences.json.corrupt-", 0), 0u) << names[0];
        const fs::path aside = file.parent_path() / names[0];
        EXPECT_EQ(readText(aside), contents);
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find(aside.string()), std::string::npos) << message;
        // The person hears of it in the program too, with where the old file went.
        ASSERT_TRUE(store.problem().has_value());
        EXPECT_NE(store.problem()->find("default settings"), std::string::npos);
        EXPECT_NE(store.problem()->find(aside.string()), std::string::npos) << *store.problem();

        ASSERT_TRUE(store.setBool("orvane.pref.b", true));  // the store works on afresh
        EXPECT_EQ(readText(aside), contents);
        EXPECT_TRUE(store.problem().has_value());  // said once, kept for the settings window
    }
}

// One value of a form the store does not know (an array, say) used to make the whole file count
// as corrupt, resetting every preference.
TEST_F(JsonFileStoreTest, keepsValuesOfUnknownFormsAsTheyStandAndReadsThemAsAbsent) {
    // Each entry is valid JSON that the store has no type for. The huge number is 2^64 - 1, beyond
    // a signed 64-bit integer; "a" is not valid Base64; and fontSize is one of the program's own
    // keys holding an array.
    writeText(file_,
              "{\"orvane.pref.a\": true, \"other.list\": [1, {\"x\": null}], \"other.null\": null,"
              " \"other.object\": {\"other\": \"AA==\"}, \"other.badBase64\": {\"base64\": \"a\"},"
              " \"other.huge\": 18446744073709551615, \"orvane.pref.fontSize\": [17]}");
    ::testing::internal::CaptureStderr();
    JsonFileStore store(file_);
    // Unknown forms are not a fault, so neither standard error nor problem() may mention them.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(store.problem(), std::nullopt);
    EXPECT_EQ(store.getBool("orvane.pref.a"), true);
    for (const char* key : {"other.list", "other.null", "other.object", "other.badBase64",
                            "other.huge", "orvane.pref.fontSize"}) {
        EXPECT_FALSE(store.contains(key)) << key;
    }
    // Setting a key replaces the unknown value stored under it, which is why fontSize is missing
    // from the foreign list below.
    ASSERT_TRUE(store.setDouble("orvane.pref.fontSize", 20));  // the program's own key wins
    ASSERT_TRUE(store.setBool("orvane.pref.a", false));

    EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"preferences.json"});
    // Decodes the file's text directly, because the store's getters treat foreign values as
    // absent. They must have survived both writes, compared here in compact form without spaces.
    const auto kept = JsonFileStore::decode(readText(file_));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept.value().foreign,
              (JsonFileStore::Foreign{{"other.badBase64", R"({"base64":"a"})"},
                                      {"other.huge", "18446744073709551615"},
                                      {"other.list", R"([1,{"x":null}])"},
                                      {"other.null", "null"},
                                      {"other.object", R"({"other":"AA=="})"}}));
    EXPECT_EQ(JsonFileStore(file_).getDouble("orvane.pref.fontSize"), 20.0);
}

TEST_F(JsonFileStoreTest, keepsEarlierSetAsideCopies) {
    // The two rounds follow each other at once, so the names of the copies must differ even when
    // made at nearly the same moment.
    for (int round = 0; round < 2; ++round) {
        writeText(file_, "broken " + std::to_string(round));
        ::testing::internal::CaptureStderr();
        JsonFileStore store(file_);
        ::testing::internal::GetCapturedStderr();
    }
    std::vector<std::string> kept;
    // Compares contents, not names: if the second copy had overwritten the first, "broken 0" would
    // be gone.
    for (const auto& name : namesIn(folder_)) {
        kept.push_back(readText(folder_ / name));
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"broken 0", "broken 1"}));
}

// A pipe in the file's place used to hang the start for good, waiting for a writer.
TEST_F(JsonFileStoreTest, setsAsideAPathItCannotReadAsAFile) {
    // The folder has something inside, so it cannot simply be removed as an empty one or replaced
    // by a file. Opening a pipe for reading normally blocks until a writer appears.
    const std::vector<std::pair<const char*, std::function<void()>>> shapes = {
        {"folder", [&] { fs::create_directories(file_ / "inside"); }},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0); }},
    };
    for (const auto& [name, make] : shapes) {
        SCOPED_TRACE(name);
        // Clears the previous shape together with its set-aside copy.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        make();
        ::testing::internal::CaptureStderr();
        JsonFileStore store(file_);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("kept as"), std::string::npos);
        EXPECT_TRUE(store.problem().has_value());
        // Saving must work again at the same path, which shows that the odd entry is really out of
        // the way.
        ASSERT_TRUE(store.setString("orvane.pref.a", "fresh"));
        EXPECT_EQ(JsonFileStore(file_).getString("orvane.pref.a"), "fresh");
    }
}

// A folder owned by someone else used to make a readable file be ignored entirely, so the
// translation endpoint and key fell back to their defaults: it is read, and only writes refused.
TEST_F(JsonFileStoreTest, readsAFolderOfAnotherUserButNeverWritesOrMovesAnythingThere) {
    // Root is needed for chown, and it makes the test stricter: file permissions do not hold root
    // back, so the refusal must come from the store's own check of the owner.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making a folder of another user needs root";
    }
    const std::string readable = "{\n  \"orvane.pref.a\": \"kept\"\n}\n";
    // The second text is not JSON. Elsewhere it would be set aside, but here it must stay in place
    // under its own name.
    for (const std::string& contents : {readable, std::string("{ not json")}) {
        SCOPED_TRACE(contents);
        fs::remove_all(folder_);
        writeText(file_, contents);
        ::chmod(folder_.c_str(), 0755);
        ASSERT_EQ(::chown(folder_.c_str(), 65534, 65534), 0);

        ::testing::internal::CaptureStderr();
        JsonFileStore store(file_);
        const std::string said = ::testing::internal::GetCapturedStderr();
        // Even the broken file leads to just one line, the one about saving.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("cannot be saved"), std::string::npos) << said;
        EXPECT_NE(said.find("belongs to another user"), std::string::npos) << said;
        EXPECT_NE(store.problem().value_or("").find("cannot save its settings"), std::string::npos);
        EXPECT_EQ(store.getString("orvane.pref.a"),
                  contents == readable ? std::optional<std::string>("kept") : std::nullopt);

        const auto refused = store.setString("orvane.pref.b", "new");
        ASSERT_FALSE(refused);
        EXPECT_NE(refused.error().description.find("belongs to another user"), std::string::npos);
        // The refused value still counts for this run; only the disk is left alone.
        EXPECT_EQ(store.getString("orvane.pref.b"), "new");
        EXPECT_EQ(readText(file_), contents);
        EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"preferences.json"});
        // The usual narrowing to 0700 must not happen in a folder of another user.
        EXPECT_EQ(modeOf(folder_), 0755u);
    }
}

// A change that could not be saved used to be told only on standard error.
TEST_F(JsonFileStoreTest, reportsAFailedWriteOnceAndKeepsTheValueInMemory) {
    JsonFileStore store(file_);
    int heard = 0;
    // Called when the problem appears and when it goes away, not for each failed write: three
    // failures raise the count to 1, and the later recovery to 2.
    store.setProblemListener([&] { ++heard; });
    ASSERT_TRUE(store.setBool("orvane.pref.a", true));
    EXPECT_EQ(store.problem(), std::nullopt);
    // Takes the folder away under an open store. Its next writes do not create it again, so they
    // fail.
    fs::remove_all(folder_);

    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        const auto status = store.setInteger("orvane.pref.b", 7 + i);
        ASSERT_FALSE(status);
        EXPECT_NE(status.error().description.find(file_.string()), std::string::npos);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // The attempts set 7, 8 and 9; the last one is kept although none reached the disk.
    EXPECT_EQ(store.getInteger("orvane.pref.b"), 9);
    EXPECT_EQ(heard, 1);
    ASSERT_TRUE(store.problem().has_value());
    EXPECT_NE(store.problem()->find("cannot save its settings"), std::string::npos);
    EXPECT_NE(store.problem()->find("free disk space"), std::string::npos);

    // Once a change is saved again the notice goes.
    fs::create_directories(folder_);
    ASSERT_TRUE(store.setInteger("orvane.pref.b", 10));
    EXPECT_EQ(store.problem(), std::nullopt);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(JsonFileStore(file_).getInteger("orvane.pref.b"), 10);
}

// Eight threads set 25 keys each, 200 in all, on one store. Every change rewrites the whole file,
// so a write working from an old state would drop another thread's key. The values tell the
// writers apart: thread 3 at step 7 stores 307 under "k3.7".
TEST_F(JsonFileStoreTest, concurrentWritersLoseNoChange) {
    {
        JsonFileStore store(file_);
        std::vector<std::thread> writers;
        for (int t = 0; t < 8; ++t) {
            writers.emplace_back([&store, t] {
                for (int i = 0; i < 25; ++i) {
                    const std::string key = "k" + std::to_string(t) + "." + std::to_string(i);
                    EXPECT_TRUE(store.setInteger(key, t * 100 + i));
                    EXPECT_EQ(store.getInteger(key), t * 100 + i);
                }
            });
        }
        // The threads hold the store by reference, so they must end before this block destroys it.
        for (auto& writer : writers)
            writer.join();
    }
    JsonFileStore reopened(file_);
    for (int t = 0; t < 8; ++t) {
        for (int i = 0; i < 25; ++i) {
            EXPECT_EQ(reopened.getInteger("k" + std::to_string(t) + "." + std::to_string(i)),
                      t * 100 + i);
        }
    }
    EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"preferences.json"});
}

TEST(JsonFileStoreLocation, followsXdgConfigHomeElseTheHomeFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Only an absolute XDG_CONFIG_HOME counts. Unset, empty and relative values all fall back to
    // .config in the home folder.
    for (const Case& c : {
             Case{"/x/config", "/home/u", "/x/config/orvane/preferences.json"},
             Case{nullptr, "/home/u", "/home/u/.config/orvane/preferences.json"},
             Case{"", "/home/u", "/home/u/.config/orvane/preferences.json"},
             Case{"relative/config", "/home/u", "/home/u/.config/orvane/preferences.json"},
         }) {
        ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnvironment home("HOME", c.home);
        const auto path = JsonFileStore::defaultPath();
        ASSERT_TRUE(path);
        EXPECT_EQ(path.value(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(JsonFileStoreLocation, defaultConstructorUsesTheDefaultPath) {
    TemporaryFolder root("orvane-xdg");
    // Must be set before the store is constructed, as the path is worked out then. It also keeps
    // the test away from the real preferences of whoever runs it.
    ScopedEnvironment xdg("XDG_CONFIG_HOME", root.path().c_str());
    {
        JsonFileStore store;
        EXPECT_EQ(store.path(), root / "orvane/preferences.json");
        ASSERT_TRUE(store.setBool("orvane.pref.telemetryEnabled", false));
    }
    EXPECT_TRUE(fs::exists(root / "orvane/preferences.json"));
}

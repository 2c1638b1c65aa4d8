/*
 * Pins the table of supported languages: its rows and their order, the lookup by id, and the
 * equality and hash that let a row be a set key. The order matters to the lookup as well, because
 * find falls back to the front row, English, for an id it does not know.
 */
#include "Orvane/session/options/LanguageOption.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace orvane {
namespace {

TEST(LanguageOption, supportedRowsInPickerOrder) {
    const std::string expected[][4] = {
        {"en-US", "EN", "English (US)", "English"},
        {"zh-Hans", "ZH", "简体中文 (Chinese)", "Simplified Chinese"},
        {"ja-JP", "JA", "日本語 (Japanese)", "Japanese"},
        {"ko-KR", "KO", "한국어 (Korean)", "Korean"},
        {"es-ES", "ES", "Español (Spanish)", "Spanish"},
        {"fr-FR", "FR", "Français (French)", "French"},
        {"de-DE", "DE", "Deutsch (German)", "German"},
        {"pt-BR", "PT", "Português (Portuguese)", "Portuguese"},
    };
    const auto& rows = LanguageOption::supported();
    // Stops the test on a wrong count, so the loop cannot index past the expected rows.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i],
                  (LanguageOption{expected[i][0], expected[i][1], expected[i][2], expected[i][3]}));
    }
    // UTF-8 bytes, not a re-encoding.
    EXPECT_EQ(rows[2].displayName.substr(0, 9), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
}

TEST(LanguageOption, findMatchesWholeIdCaseSensitivelyElseEnglish) {
    EXPECT_EQ(LanguageOption::find("zh-Hans").shortCode, "ZH");
    EXPECT_EQ(LanguageOption::find("zh-Hans").promptName, "Simplified Chinese");
    EXPECT_EQ(LanguageOption::find("pt-BR").promptName, "Portuguese");
    for (const char* id : {"zh-hans", "zh", "pt-PT", "", "en-US "}) {
        // Compares addresses, so find must return the table's own row and not an equal copy.
        // Neither a bare "zh" nor a trailing space is matched loosely.
        EXPECT_EQ(&LanguageOption::find(id), &LanguageOption::supported().front()) << id;
    }
}

TEST(LanguageOption, hashAndEqualityCoverAllFields) {
    const LanguageOption row = LanguageOption::supported()[1];
    LanguageOption changed = row;
    // Changes one field and leaves the id alone, so an equality that looked only at the id would
    // fail here.
    changed.promptName = "Chinese";
    EXPECT_NE(row, changed);
    std::unordered_set<LanguageOption> set(LanguageOption::supported().begin(),
                                           LanguageOption::supported().end());
    // Eight entries from eight rows means that no two rows are equal.
    EXPECT_EQ(set.size(), 8u);
    EXPECT_TRUE(set.contains(row));
    EXPECT_FALSE(set.contains(changed));
}

}  // namespace
}  // namespace orvane

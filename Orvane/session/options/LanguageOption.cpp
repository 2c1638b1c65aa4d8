/*
 * Holds the table of selectable languages, looks a row up by its id and hashes a row; lookups hand
 * out references into the one shared table, not copies.
 */
#include "Orvane/session/options/LanguageOption.h"

namespace orvane {

const std::array<LanguageOption, 8>& LanguageOption::supported() {
    static const std::array<LanguageOption, 8> rows{{
        {"en-US", "EN", "English (US)", "English"},
        {"zh-Hans", "ZH", "简体中文 (Chinese)", "Simplified Chinese"},
        {"ja-JP", "JA", "日本語 (Japanese)", "Japanese"},
        {"ko-KR", "KO", "한국어 (Korean)", "Korean"},
        {"es-ES", "ES", "Español (Spanish)", "Spanish"},
        {"fr-FR", "FR", "Français (French)", "French"},
        {"de-DE", "DE", "Deutsch (German)", "German"},
        {"pt-BR", "PT", "Português (Portuguese)", "Portuguese"},
    }};
    return rows;
}

const LanguageOption& LanguageOption::find(std::string_view id) {
    for (const auto& row : supported()) {
        if (row.id == id) {
            return row;
        }
    }
    // An unknown or empty id, or one in other case such as "en-us", ends here, so the "en-US" row
    // has to stay first in the table.
    return supported().front();
}

}  // namespace orvane

std::size_t std::hash<orvane::LanguageOption>::operator()(
    const orvane::LanguageOption& option) const noexcept {
    // Combines the four fields in field order.
    std::size_t seed = 0;
    for (const std::string* field :
         {&option.id, &option.shortCode, &option.displayName, &option.promptName}) {
        // The shifted seed makes the result depend on field order. All four fields that operator==
        // compares take part, and equal options hash equal.
        seed ^=
            std::hash<std::string>{}(*field) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
}

#pragma once
// The languages the user can choose from, in picker order. Constant tables: any thread may read.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace orvane {

struct LanguageOption {
    std::string id;           // locale identifier, the record's identity ("zh-Hans")
    std::string shortCode;    // two capitals for compact labels ("ZH")
    std::string displayName;  // own name, then the English name in parentheses
    std::string promptName;   // the English name used in translation prompts

    bool operator==(const LanguageOption&) const = default;

    // The eight supported rows, in order.
    static const std::array<LanguageOption, 8>& supported();
    // The row whose id equals `id` exactly (case-sensitive), else the "en-US" row.
    static const LanguageOption& find(std::string_view id);
};

}  // namespace orvane

template <>
struct std::hash<orvane::LanguageOption> {
    std::size_t operator()(const orvane::LanguageOption& option) const noexcept;
};

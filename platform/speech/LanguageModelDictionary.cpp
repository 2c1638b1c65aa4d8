/*
 * Reads the dictionary once from start to end and copies each accepted line unchanged. The test is
 * made on the base word, so all pronunciations of a word stay or go together.
 */
#include "platform/speech/LanguageModelDictionary.h"

#include <algorithm>

namespace orvane::speech::detail {
namespace {

// PocketSphinx splits a line at spaces, tabs and line ends.
constexpr std::string_view kSeparators = " \t\n\r";

}  // namespace

std::string_view baseWord(std::string_view word) {
    if (word.size() > 1 && word.back() == ')') {
        // The search starts before the closing parenthesis. In "read(2)" it finds index 4 and
        // gives "read", while "(x)" finds index 0 and stays whole.
        const auto open = word.rfind('(', word.size() - 2);
        if (open != std::string_view::npos && open > 0) {
            return word.substr(0, open);
        }
    }
    return word;
}

std::string dictionaryForLanguageModel(std::istream& dictionary,
                                       const std::function<bool(const std::string&)>& known) {
    std::string kept, line, base;
    while (std::getline(dictionary, line)) {
        if (line.starts_with("##") || line.starts_with(";;")) {
            continue;
        }
        const std::size_t start = line.find_first_not_of(kSeparators);
        if (start == std::string::npos) {
            continue;
        }
        // A word that ends its line gives npos here, which min turns into the line's length.
        const std::size_t end = std::min(line.find_first_of(kSeparators, start), line.size());
        base = baseWord(std::string_view(line).substr(start, end - start));
        if (known(base)) {
            kept.append(line).push_back('\n');
        }
    }
    return kept;
}

}  // namespace orvane::speech::detail

#pragma once
// The pronunciation dictionary cut down to the words the language model knows. PocketSphinx's
// n-gram search never enters a word its language model lacks, so the other entries only take
// memory: 55,000 of the en-US dictionary's 134,723 lines, about 12 MB of a loaded decoder.
// Internal to platform/speech.

#include <functional>
#include <istream>
#include <string>
#include <string_view>

namespace orvane::speech::detail {

// The base word of a dictionary word: "read(2)" is an alternate pronunciation of "read".
// PocketSphinx's own rule: a trailing ")" and the last "(" after the first character.
std::string_view baseWord(std::string_view word);

// The lines of `dictionary` (PocketSphinx's text format: a word, then its phones) whose base
// word `known` accepts, in their order; comment and blank lines are left out.
std::string dictionaryForLanguageModel(std::istream& dictionary,
                                       const std::function<bool(const std::string&)>& known);

}  // namespace orvane::speech::detail

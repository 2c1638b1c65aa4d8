/*
 * Scores transcripts against a reference and supplies the benchmark's percentile, memory and text
 * length figures. wer and cer share errorRate and differ only in the tokenizer they feed it; both
 * tokenizers lower-case the whole text through ICU and then walk it scalar by scalar. Nothing is
 * kept between calls.
 */
#include "benchmark/BenchmarkMetrics.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#include <unistd.h>

namespace orvane::benchmark::BenchmarkMetrics {
namespace {

// Invalid UTF-8 decodes to U+FFFD, a symbol, so it separates words and is never a token.
icu::UnicodeString lowerCased(std::string_view text) {
    auto unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    return unicode;
}

// Tests the general category as a bit mask. Marks count too, so a combining accent stays in the
// word of its base letter instead of splitting it.
bool isAlphanumeric(UChar32 scalar) {
    return (U_GET_GC_MASK(scalar) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

void appendUtf8(std::string& out, UChar32 scalar) {
    icu::UnicodeString(scalar).toUTF8String(out);
}

// moveIndex32 steps over both halves of a surrogate pair, so char32At starts on a scalar boundary
// each time.
template <typename Visit>
void forEachScalar(const icu::UnicodeString& text, Visit visit) {
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        visit(text.char32At(i));
    }
}

// Edits per reference token, so the rate may pass 1: one reference word against three different
// ones gives 3 / 1 = 3.0. An empty reference cannot be divided by and scores 0 or 1 instead.
double errorRate(const std::vector<std::string>& reference,
                 const std::vector<std::string>& hypothesis) {
    if (reference.empty()) {
        return hypothesis.empty() ? 0.0 : 1.0;
    }
    return static_cast<double>(editDistance(reference, hypothesis)) /
           static_cast<double>(reference.size());
}

}  // namespace

std::vector<std::string> tokenizeWords(std::string_view text) {
    std::vector<std::string> tokens;
    std::string word;
    forEachScalar(lowerCased(text), [&](UChar32 scalar) {
        // Only the ASCII apostrophe joins: "don't" is one token, while the typographic U+2019
        // splits it into "don" and "t".
        if (isAlphanumeric(scalar) || scalar == U'\'') {
            appendUtf8(word, scalar);
        } else if (!word.empty()) {
            tokens.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is emptied before the next word.
            word.clear();
        }
    });
    // The last word has no separator after it to push it.
    if (!word.empty()) {
        tokens.push_back(std::move(word));
    }
    return tokens;
}

std::vector<std::string> tokenizeChars(std::string_view text) {
    std::vector<std::string> tokens;
    forEachScalar(lowerCased(text), [&](UChar32 scalar) {
        if (isAlphanumeric(scalar)) {
            std::string token;
            appendUtf8(token, scalar);
            tokens.push_back(std::move(token));
        }
    });
    return tokens;
}

double wer(std::string_view reference, std::string_view hypothesis) {
    return errorRate(tokenizeWords(reference), tokenizeWords(hypothesis));
}

double cer(std::string_view reference, std::string_view hypothesis) {
    return errorRate(tokenizeChars(reference), tokenizeChars(hypothesis));
}

double percentile(const std::vector<double>& values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // NaN is caught first because clamp would let it through to the index cast.
    double clamped = std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
    // Four values at p = 0.95 give position 2.85, hence 0.15 * sorted[2] + 0.85 * sorted[3].
    double position = clamped * static_cast<double>(sorted.size() - 1);
    auto lo = static_cast<std::size_t>(std::floor(position));
    auto hi = static_cast<std::size_t>(std::ceil(position));
    if (lo == hi) {
        return sorted[lo];
    }
    double f = position - static_cast<double>(lo);
    return (1.0 - f) * sorted[lo] + f * sorted[hi];
}

double median(const std::vector<double>& values) {
    return percentile(values, 0.5);
}

double currentRSSMB() {
    // statm's second field is the resident set in pages.
    std::ifstream statm("/proc/self/statm");
    long long sizePages = 0;
    long long residentPages = 0;
    if (!(statm >> sizePages >> residentPages)) {
        return 0.0;
    }
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) {
        return 0.0;
    }
    return static_cast<double>(residentPages) * static_cast<double>(pageSize) / 1048576.0;
}

std::int64_t graphemeCount(std::string_view text) {
    auto unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks) {
        // Without a break iterator this counts code points, so "e" plus U+0301 gives 2 instead of
        // 1.
        return unicode.countChar32();
    }
    breaks->setText(unicode);
    std::int64_t count = 0;
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next()) {
        ++count;
    }
    return count;
}

}  // namespace orvane::benchmark::BenchmarkMetrics

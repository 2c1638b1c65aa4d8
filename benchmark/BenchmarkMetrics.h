#pragma once
// Stateless measuring helpers of the benchmark: tokenizers, edit distance, word and character
// error rates, percentiles and resident memory. Every function is safe from any thread.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::benchmark::BenchmarkMetrics {

// Lower-cased runs of letters, marks, numbers and the ASCII apostrophe; everything else splits.
std::vector<std::string> tokenizeWords(std::string_view text);
// Each lower-cased letter, mark or number scalar as its own token; everything else is dropped.
std::vector<std::string> tokenizeChars(std::string_view text);

// Levenshtein distance with unit costs, holding two rows of b.size() + 1 cells.
template <typename T>
std::int64_t editDistance(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.empty()) {
        return static_cast<std::int64_t>(b.size());
    }
    if (b.empty()) {
        return static_cast<std::int64_t>(a.size());
    }
    const std::size_t n = b.size();
    std::vector<std::int64_t> previous(n + 1);
    std::vector<std::int64_t> current(n + 1);
    for (std::size_t j = 0; j <= n; ++j) {
        previous[j] = static_cast<std::int64_t>(j);
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<std::int64_t>(i);
        for (std::size_t j = 0; j < n; ++j) {
            std::int64_t cost = a[i - 1] == b[j] ? 0 : 1;
            current[j + 1] = std::min({previous[j] + cost, current[j] + 1, previous[j + 1] + 1});
        }
        std::swap(previous, current);
    }
    return previous[n];
}

double wer(std::string_view reference, std::string_view hypothesis);
double cer(std::string_view reference, std::string_view hypothesis);

// Linear interpolation between closest ranks; 0 for an empty list; p clamped, NaN counts as 0.
double percentile(const std::vector<double>& values, double p);
double median(const std::vector<double>& values);

// Resident memory of this process in MiB; 0 when it cannot be read.
double currentRSSMB();

// Length of `text` in user-perceived characters (extended grapheme clusters).
std::int64_t graphemeCount(std::string_view text);

}  // namespace orvane::benchmark::BenchmarkMetrics

/*
 * Scans the arguments once, left to right, skipping what it does not recognise; a repeated
 * option's last usable value wins, and both paths must end up non-empty.
 */
#include "benchmark/BenchmarkArguments.h"

#include <algorithm>
#include <charconv>

namespace orvane::benchmark {
namespace {

std::optional<int> positiveInteger(const std::string& text) {
    // A decimal integer, optionally signed with "+"; "-2", "two" and "3.5" do not count.
    const char* begin = text.data();
    const char* last = text.data() + text.size();
    if (begin != last && *begin == '+') {
        ++begin;
    }
    int value = 0;
    auto [end, error] = std::from_chars(begin, last, value);
    // from_chars stops at the first non-digit, so "3.5" gives 3 with end short of last; a number
    // too big for int sets error.
    if (begin == last || error != std::errc() || end != last || value <= 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<BenchmarkArguments> BenchmarkArguments::parse(const std::vector<std::string>& args) {
    BenchmarkArguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool hasValue = i + 1 < args.size();
        if (args[i] == "--benchmark" && hasValue) {
            parsed.corpusPath = args[++i];
        } else if (args[i] == "--out" && hasValue) {
            parsed.reportPath = args[++i];
        } else if (args[i] == "--runs" && hasValue) {
            // A rejected count is not consumed: in "--runs --out r" the next pass still reads
            // --out as an option.
            if (auto runs = positiveInteger(args[i + 1])) {
                parsed.runs = *runs;
                ++i;
            }
        }
    }
    if (parsed.corpusPath.empty() || parsed.reportPath.empty()) {
        return std::nullopt;
    }
    return parsed;
}

// Also true for a trailing "--benchmark" with no value, where parse returns nullopt.
bool wantsBenchmark(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--benchmark") != args.end();
}

}  // namespace orvane::benchmark

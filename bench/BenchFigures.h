#pragma once
// Median and range of repeated measurements, as the bench programs print and bench/README.md
// records them.

#include <algorithm>
#include <vector>

namespace orvane::bench {

struct Spread {
    double median = 0, min = 0, max = 0;
};

// Precondition: `values` is not empty.
inline Spread spreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

}  // namespace orvane::bench

// The benchmark's corpus document (and its report, which it reads back), from any text.

#include <cstdint>
#include <string>

#include "benchmark/BenchmarkRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)orvane::benchmark::CorpusFile::parse(text);
    if (auto report = orvane::benchmark::BenchmarkOutput::parse(text)) {
        (void)report.value().toJson();
    }
    return 0;
}

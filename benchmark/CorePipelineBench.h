#pragma once
// The export pipeline's part of the benchmark: each run records ten seconds of a tone into a
// fresh recorder and times its WAV and M4A exports and a Word document of fifty lines. Runs on
// the benchmark's background thread, which it blocks while exports run.

#include <cstdint>
#include <vector>

#include "benchmark/BenchmarkRecords.h"
#include "core/transcript/TranscriptSegment.h"

namespace orvane::benchmark {

// `peakRss` is the running peak in MiB, raised in place.
CorePipelineBench runCorePipelineBench(std::int64_t runs, double startRss, double& peakRss);

// The fifty synthetic lines the Word export is timed with.
std::vector<TranscriptSegment> pipelineSegments();

}  // namespace orvane::benchmark

// The benchmark's real parts: the system recognizer, the model-pack engine and the export
// pipeline.
#include "benchmark/BenchmarkRunner.h"
#include "core/speech/SherpaPackAModelLocator.h"

namespace orvane::benchmark {

BenchmarkEnvironment BenchmarkEnvironment::standard() {
    BenchmarkEnvironment environment;
    environment.isPackReady = [] { return SherpaPackAModelLocator::isPackAReady(); };
    environment.makeRecognizer = speech::makeSystemSpeechRecognizer;
    return environment;
}

}  // namespace orvane::benchmark

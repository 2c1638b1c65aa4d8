// The benchmark's real parts: the system recognizer, the model-pack engine and the export
// pipeline.
#include <sys/utsname.h>

#include "benchmark/BenchmarkRunner.h"
#include "benchmark/CorePipelineBench.h"
#include "core/speech/SherpaOnnxASREngine.h"
#include "core/speech/SherpaPackAModelLocator.h"

namespace orvane::benchmark {
namespace {

// File recognition lets the recognizer find the language of each clip.
constexpr const char* kBatchLanguage = "auto";

// Adapts the speech engine to the runner's PackTranscriber interface by forwarding calls. The
// engine is held by shared pointer, so it lives at least as long as this object.
class SherpaPackTranscriber final : public PackTranscriber {
  public:
    explicit SherpaPackTranscriber(std::shared_ptr<SherpaOnnxASREngine> engine)
        : engine_(std::move(engine)) {}

    // Passes the clip's own locale to the engine, not the batch language used for checking and
    // loading. An engine error is returned unchanged; on success only the text and two timings are
    // carried over.
    Result<PackTranscription> transcribeFile(const std::filesystem::path& file,
                                             const std::string& localeIdentifier) override {
        auto result = engine_->transcribeFile(file, localeIdentifier);
        if (!result.ok()) {
            return result.error();
        }
        return PackTranscription{result.value().text, result.value().firstPartialMs,
                                 result.value().wallMs};
    }

    // Checks with the same language that load() uses, so both calls concern the same
    // configuration.
    Status checkPack() override { return engine_->checkPack(kBatchLanguage); }
    Status load() override { return engine_->prepareForBatch(kBatchLanguage); }
    void stop() override { engine_->stop(); }

  private:
    std::shared_ptr<SherpaOnnxASREngine> engine_;
};

// The fields of utsname are character arrays inside a local, so the text is copied into the
// returned string before the local goes away.
std::string machineArchitecture() {
    utsname names{};
    return uname(&names) == 0 ? names.machine : "unknown";
}

}  // namespace

// Only fills in functions: no engine is created and no pack is looked for until one of them is
// called.
BenchmarkEnvironment BenchmarkEnvironment::standard() {
    BenchmarkEnvironment environment;
    environment.isPackReady = [] { return SherpaPackAModelLocator::isPackAReady(); };
    environment.makePackEngine = []() -> Result<std::unique_ptr<PackTranscriber>> {
        auto engine = SherpaOnnxASREngine::create(std::nullopt, 4);
        // A failed creation travels to the caller as the error of the Result, so a returned engine
        // pointer is non-null.
        if (!engine.ok()) {
            return engine.error();
        }
        return std::unique_ptr<PackTranscriber>(new SherpaPackTranscriber(engine.value()));
    };
    environment.packVersionInfo = [] {
        // The runtime here is the shared x86-64/arm64 build of the npm package.
        return "sherpa-onnx " + SherpaOnnxASREngine::sherpaVersion() + " \u00B7 onnxruntime " +
               SherpaOnnxASREngine::onnxruntimeVersion() + " (shared library, linux " +
               machineArchitecture() + ")";
    };
    environment.corePipeline = runCorePipelineBench;
    environment.makeRecognizer = speech::makeSystemSpeechRecognizer;
    return environment;
}

}  // namespace orvane::benchmark

#pragma once
// The offline speech engine: an OnDeviceASREngine on sherpa-onnx with the installed model pack
// (a SenseVoice-Small recognizer and a Silero VAD v5 detector). Live, each buffer is converted
// to 16 kHz mono and cut into 512-sample detector windows; every finished speech segment is
// recognised as a final line, and between finals the recent speech (at most 15 s) is
// recognised again as a partial line at most every 0.75 s.
//
// Threads: start(), stop(), checkPack() and prepareForBatch() from one thread at a time, never
// the work queue (stop() waits for it): the main queue, or a loader thread for a first start(),
// which may take seconds; appendAudio() from any thread, audio threads included; transcribeFile()
// on the caller's thread, never while the same engine runs live. onTranscript is called on the
// main queue; onError is never called. Final lines of a stop() arrive after it returns.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/speech/OnDeviceASREngine.h"
#include "core/speech/SherpaPackAModelLocator.h"
#include "core/speech/sherpa/SherpaHandles.h"
#include "platform/audio/AudioConverter.h"
#include "platform/audio/AudioFormat.h"
#include "platform/base/Result.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/SerialQueue.h"

namespace orvane {

// What transcribeFile() found, with its timings in milliseconds.
struct SherpaFileTranscriptionResult {
    std::string text;
    double firstPartialMs = 0;
    double wallMs = 0;
    long segmentCount = 0;
};

class SherpaOnnxASREngine final : public OnDeviceASREngine,
                                  public std::enable_shared_from_this<SherpaOnnxASREngine> {
  public:
    // The caller owns the engine. Without `models` the installed pack is looked up; none found
    // fails with modelsNotInstalled naming the default install folder. Threads are clamped to
    // 1 ... the machine's online processors. No handles are made yet.
    static Result<std::shared_ptr<SherpaOnnxASREngine>> create(
        std::optional<SherpaPackAModels> models = std::nullopt, int requestedThreads = 4);
    ~SherpaOnnxASREngine() override;

    Status start(const std::string& localeIdentifier) override;
    void appendAudio(std::shared_ptr<const audio::PcmBuffer> buffer) override;
    void stop() override;

    // Tries the pack in the pack-check helper unless these files passed before; start() and
    // prepareForBatch() do it first too. Blocks for the helper's run.
    Status checkPack(const std::string& language);
    // Makes the handles for `language` when either is missing.
    Status prepareForBatch(const std::string& language);
    // Recognises a whole audio file segment by segment. Texts are joined without a separator for
    // identifiers beginning "zh" or "ja", else with single spaces.
    Result<SherpaFileTranscriptionResult> transcribeFile(const std::filesystem::path& url,
                                                         const std::string& localeIdentifier);

    // The runtime's version texts, "unknown" when the library gives none.
    static std::string sherpaVersion();
    static std::string onnxruntimeVersion();

    const SherpaPackAModels& models() const { return models_; }
    int numThreads() const { return numThreads_; }

    // Waits until every buffer handed over so far has been processed. Tests only.
    void waitUntilIdleForTesting();

  private:
    SherpaOnnxASREngine(SherpaPackAModels models, int numThreads);

    Status createHandles(const std::string& language);
    sherpa::SherpaHandles takeHandles();

    void processLiveBuffer(const std::shared_ptr<const audio::PcmBuffer>& buffer);
    std::optional<std::vector<float>> resampleLiveBuffer(
        const std::shared_ptr<const audio::PcmBuffer>& buffer);
    // Decodes every finished segment; `collect` receives each non-empty text.
    template <typename Collect>
    void drainSegments(const SherpaOnnxOfflineRecognizer* recognizer,
                       const SherpaOnnxVoiceActivityDetector* vad, const std::string& hint,
                       Collect&& collect);
    void flushTrailingVADLocked();
    void deliver(std::string text, bool isFinal);

    static std::string decodeSamples(const SherpaOnnxOfflineRecognizer* recognizer,
                                     const float* samples, std::size_t count,
                                     const std::string& languageHint);
    // The library calls themselves; an exception they let out passes through to decodeSamples.
    static std::string decodeUnguarded(const SherpaOnnxOfflineRecognizer* recognizer,
                                       const float* samples, std::size_t count,
                                       const std::string& languageHint);

    SherpaPackAModels models_;
    int numThreads_;
    std::shared_ptr<dispatch::SerialQueue> workQueue_;

    std::mutex stateLock_;  // guards the four fields below
    sherpa::RecognizerPtr recognizer_;
    sherpa::VadPtr vad_;
    bool isRunning_ = false;
    std::string activeLocale_ = "auto";

    // Touched only on workQueue_.
    std::vector<float> vadPending16k_;
    std::vector<float> liveSpeech16k_;
    std::optional<dispatch::TimePoint> lastPartialEmitTime_;  // none: no partial yet
    std::string lastPartialText_;
    std::unique_ptr<audio::AudioConverter> reusableConverter_;
    std::optional<audio::AudioFormat> lastInputFormat_;
};

}  // namespace orvane

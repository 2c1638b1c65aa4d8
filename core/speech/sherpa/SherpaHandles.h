#pragma once
// Owners of the sherpa-onnx recognizer and voice-activity detector, the configuration records
// the model-pack engine fills, and their guarded creation. Any thread; a handle itself is used
// from one thread at a time.

#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "core/speech/SherpaPackAModelLocator.h"
#include "core/speech/sherpa/SherpaOnnxCApi.h"
#include "platform/base/CHandle.h"
#include "platform/base/Result.h"

namespace orvane::sherpa {

using RecognizerPtr =
    CHandle<const SherpaOnnxOfflineRecognizer, SherpaOnnxDestroyOfflineRecognizer>;
using VadPtr =
    CHandle<const SherpaOnnxVoiceActivityDetector, SherpaOnnxDestroyVoiceActivityDetector>;
using StreamPtr = CHandle<const SherpaOnnxOfflineStream, SherpaOnnxDestroyOfflineStream>;
using RecognizerResultPtr =
    CHandle<const SherpaOnnxOfflineRecognizerResult, SherpaOnnxDestroyOfflineRecognizerResult>;
using SegmentPtr = CHandle<const SherpaOnnxSpeechSegment, SherpaOnnxDestroySpeechSegment>;

// Keeps NUL-terminated copies of configuration strings alive while a create call reads them.
class CStringArena {
  public:
    const char* cstr(const std::string& text) { return strings_.emplace_back(text).c_str(); }

  private:
    std::list<std::string> strings_;  // a list never moves what it holds
};

inline constexpr float kVadBufferSeconds = 30.0f;

// The records the engine creates its handles from; every field not named stays zero or null.
SherpaOnnxOfflineRecognizerConfig recognizerConfig(const SherpaPackAModels& models,
                                                   int32_t numThreads, const std::string& language,
                                                   CStringArena& arena);
SherpaOnnxVadModelConfig vadConfig(const SherpaPackAModels& models, CStringArena& arena);

// Create one handle straight from the library, null when it fails or throws. Unguarded: a broken
// file may end the calling process, so only createHandles and the pack-check helper call them.
RecognizerPtr makeRecognizer(const SherpaPackAModels& models, int32_t numThreads,
                             const std::string& language) noexcept;
VadPtr makeVad(const SherpaPackAModels& models) noexcept;

// The recognizer and detector of one run, destroyed detector first.
struct SherpaHandles {
    RecognizerPtr recognizer;
    VadPtr vad;
};

// How long the helper's trial load may take before it counts as a failure (a full pack loads in
// a few seconds; a helper that hangs must not hold up the session for ever).
inline constexpr std::chrono::milliseconds kPackTrialLimit = std::chrono::seconds(120);

// Some broken model files make the library end the process instead of failing, so a pack is
// first loaded (and tried on a second of silence) by the orvane-pack-check helper, a program of
// its own, within `limit`. The outcome is remembered per file identity: files that passed
// succeed at once, and files that failed or outlived the limit fail at once, until one of them
// changes. Fails with recognizerInitFailed (also when the loaded library is not the pinned
// version or the helper is missing, which is tried again next time) or vadInitFailed. Blocks
// for the helper's run: never on the main queue. The helper ends with this process.
Status checkPack(const SherpaPackAModels& models, int32_t numThreads, const std::string& language,
                 std::chrono::milliseconds limit = kPackTrialLimit);

// Creates both handles, failing as checkPack() does; only a pack that passed there is loaded.
Result<SherpaHandles> createHandles(const SherpaPackAModels& models, int32_t numThreads,
                                    const std::string& language);

// The runtime's version texts, "unknown" when the library gives none.
std::string sherpaVersion();
std::string onnxruntimeVersion();

}  // namespace orvane::sherpa

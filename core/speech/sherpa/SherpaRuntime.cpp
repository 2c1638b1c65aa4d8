// The sherpa-onnx runtime (libsherpa-onnx-c-api.so and the onnxruntime beside it), loaded on
// first use: together they map megabytes that a run on the platform recognizer never touches.
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <string>
#include <type_traits>

#include "core/speech/sherpa/SherpaOnnxCApi.h"
#include "platform/system/LinkedLibrary.h"

namespace {

// Every library function we call: result type, name, parameters, arguments.
#define ORVANE_SHERPA_FUNCTIONS(X)                                                                 \
    X(const char*, SherpaOnnxGetVersionStr, (), ())                                                \
    X(const char*, SherpaOnnxGetOnnxruntimeVersionStr, (), ())                                     \
    X(const SherpaOnnxOfflineRecognizer*, SherpaOnnxCreateOfflineRecognizer,                       \
      (const SherpaOnnxOfflineRecognizerConfig* config), (config))                                 \
    X(void, SherpaOnnxDestroyOfflineRecognizer, (const SherpaOnnxOfflineRecognizer* recognizer),   \
      (recognizer))                                                                                \
    X(const SherpaOnnxOfflineStream*, SherpaOnnxCreateOfflineStream,                               \
      (const SherpaOnnxOfflineRecognizer* recognizer), (recognizer))                               \
    X(void, SherpaOnnxDestroyOfflineStream, (const SherpaOnnxOfflineStream* stream), (stream))     \
    X(void, SherpaOnnxOfflineStreamSetOption,                                                      \
      (const SherpaOnnxOfflineStream* stream, const char* key, const char* value),                 \
      (stream, key, value))                                                                        \
    X(void, SherpaOnnxAcceptWaveformOffline,                                                       \
      (const SherpaOnnxOfflineStream* stream, int32_t sample_rate, const float* samples,           \
       int32_t n),                                                                                 \
      (stream, sample_rate, samples, n))                                                           \
    X(void, SherpaOnnxDecodeOfflineStream,                                                         \
      (const SherpaOnnxOfflineRecognizer* recognizer, const SherpaOnnxOfflineStream* stream),      \
      (recognizer, stream))                                                                        \
    X(const SherpaOnnxOfflineRecognizerResult*, SherpaOnnxGetOfflineStreamResult,                  \
      (const SherpaOnnxOfflineStream* stream), (stream))                                           \
    X(void, SherpaOnnxDestroyOfflineRecognizerResult,                                              \
      (const SherpaOnnxOfflineRecognizerResult* result), (result))                                 \
    X(const SherpaOnnxVoiceActivityDetector*, SherpaOnnxCreateVoiceActivityDetector,               \
      (const SherpaOnnxVadModelConfig* config, float buffer_size_in_seconds),                      \
      (config, buffer_size_in_seconds))                                                            \
    X(void, SherpaOnnxDestroyVoiceActivityDetector, (const SherpaOnnxVoiceActivityDetector* vad),  \
      (vad))                                                                                       \
    X(void, SherpaOnnxVoiceActivityDetectorAcceptWaveform,                                         \
      (const SherpaOnnxVoiceActivityDetector* vad, const float* samples, int32_t n),               \
      (vad, samples, n))                                                                           \
    X(int32_t, SherpaOnnxVoiceActivityDetectorEmpty, (const SherpaOnnxVoiceActivityDetector* vad), \
      (vad))                                                                                       \
    X(int32_t, SherpaOnnxVoiceActivityDetectorDetected,                                            \
      (const SherpaOnnxVoiceActivityDetector* vad), (vad))                                         \
    X(void, SherpaOnnxVoiceActivityDetectorPop, (const SherpaOnnxVoiceActivityDetector* vad),      \
      (vad))                                                                                       \
    X(const SherpaOnnxSpeechSegment*, SherpaOnnxVoiceActivityDetectorFront,                        \
      (const SherpaOnnxVoiceActivityDetector* vad), (vad))                                         \
    X(void, SherpaOnnxDestroySpeechSegment, (const SherpaOnnxSpeechSegment* segment), (segment))   \
    X(void, SherpaOnnxVoiceActivityDetectorReset, (const SherpaOnnxVoiceActivityDetector* vad),    \
      (vad))                                                                                       \
    X(void, SherpaOnnxVoiceActivityDetectorFlush, (const SherpaOnnxVoiceActivityDetector* vad),    \
      (vad))

// One enumerator per row of the table above, in the same order, so its value is the index of that
// function in both kNames and Runtime::functions: SherpaOnnxGetVersionStr is 0,
// SherpaOnnxCreateOfflineStream is 4. The enum has to stay scoped, because its enumerators bear
// the same names as the global functions defined below.
enum class Function {
// Each row leaves a trailing comma, so `count` can follow as the last enumerator and equals the
// number of rows.
#define ORVANE_SHERPA_ENUM(result, name, parameters, arguments) name,
    ORVANE_SHERPA_FUNCTIONS(ORVANE_SHERPA_ENUM)
#undef ORVANE_SHERPA_ENUM
        count
};

// The names as dlsym looks them up, turned into strings from the same rows, so the spelling and
// the order cannot drift from Function. The size comes from `count`, not from a number kept by
// hand.
constexpr std::array<const char*, static_cast<std::size_t>(Function::count)> kNames = {
#define ORVANE_SHERPA_NAME(result, name, parameters, arguments) #name,
    ORVANE_SHERPA_FUNCTIONS(ORVANE_SHERPA_NAME)
#undef ORVANE_SHERPA_NAME
};

// The library's functions, all or none. Found the way a linked library would be: through the
// RUNPATH of the executable (the build tree's runtime folder, or lib/orvane once installed).
// Never unloaded.
struct Runtime {
    // Untyped addresses indexed by Function; the wrapper of each function casts its entry back to
    // the right signature.
    std::array<void*, kNames.size()> functions{};
    // True only when every entry of `functions` is filled, which lets a wrapper test this one flag
    // instead of its own pointer.
    bool loaded = false;
};

// Opens the library and resolves all names inside the initializer of a local static. The language
// runs that once, even when several threads make the first call together: the others wait for it.
// Afterwards the record is only read, so no lock is needed. A failure is kept as well: it is
// reported once on stderr, and later calls do not try again until the process restarts.
const Runtime& runtime() {
    static const Runtime loadedRuntime = [] {
        Runtime result;
        std::string error;
        void* library = orvane::system::openLinkedLibrary("libsherpa-onnx-c-api.so", error);
        if (!library) {
            std::fprintf(stderr, "orvane: the model-pack runtime is missing: %s\n", error.c_str());
            return result;
        }
        // All names are looked up before any is used, so a runtime that lacks one is refused at
        // the start rather than found out by a call through a null pointer in the middle of a run.
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            result.functions[i] = ::dlsym(library, kNames[i]);
            if (!result.functions[i]) {
                std::fprintf(stderr, "orvane: the model-pack runtime lacks %s\n", kNames[i]);
                // A fresh record drops the addresses found so far, keeping the rule of all or
                // none.
                return Runtime{};
            }
        }
        result.loaded = true;
        return result;
    }();
    return loadedRuntime;
}

// What a function gives without the library.
template <typename Result>
Result withoutRuntime() {
    // For void the return statement is discarded, so the same wrapper body compiles for every row.
    // Otherwise value-initialization gives a null pointer or 0.
    if constexpr (!std::is_void_v<Result>) {
        return Result{};
    }
}

}  // namespace

// Defines the function the header declares, at global scope so that other sources link to it. The
// header declares these outside its extern "C" block, so their linker names differ from the plain
// C names looked up in the library. `arguments` brings its own parentheses, which turns the cast
// pointer into a call. The cast relies on the row's signature matching the library's, and nothing
// checks that at run time.
#define ORVANE_SHERPA_DEFINE(result, name, parameters, arguments)                  \
    result name parameters {                                                       \
        const Runtime& loaded = runtime();                                         \
        if (!loaded.loaded) {                                                      \
            return withoutRuntime<result>();                                       \
        }                                                                          \
        using Pointer = result(*) parameters;                                      \
        return reinterpret_cast<Pointer>(                                          \
            loaded.functions[static_cast<std::size_t>(Function::name)]) arguments; \
    }
// Calling another library function takes a row in the table and a matching declaration in the
// header; the index, the name, the lookup and this definition follow from the row. From then on, a
// runtime without that function counts as not loaded at all.
ORVANE_SHERPA_FUNCTIONS(ORVANE_SHERPA_DEFINE)
#undef ORVANE_SHERPA_DEFINE

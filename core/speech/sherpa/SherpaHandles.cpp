#include "core/speech/sherpa/SherpaHandles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>

#include "core/speech/SherpaASRError.h"
#include "core/speech/sherpa/SherpaPackCheck.h"
#include "platform/process/Process.h"

namespace orvane::sherpa {
namespace {

namespace fs = std::filesystem;

// How long the helper's trial load may take before it counts as a failure (a full pack loads in
// a few seconds; a helper that hangs must not hold up the session for ever).
constexpr auto kTrialTimeout = std::chrono::seconds(120);

enum class TrialOutcome { loaded, recognizerFailed, vadFailed };

// Identity of the three files as they are now: a changed or replaced file is tried again.
std::string fileIdentity(const SherpaPackAModels& models, int32_t numThreads) {
    std::string key = std::to_string(numThreads);
    for (const std::string& path :
         {models.senseVoiceModelPath, models.senseVoiceTokensPath, models.sileroVadModelPath}) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            return {};
        }
        key += '\n' + path + '|' + std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino) +
               ':' + std::to_string(info.st_size) + ':' + std::to_string(info.st_mtim.tv_sec) +
               '.' + std::to_string(info.st_mtim.tv_nsec);
    }
    return key;
}

bool isExecutable(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// The helper that came with the running program; none when it is missing.
std::optional<fs::path> packCheckHelper() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::nullopt;
    }
    for (const fs::path& candidate : packCheckHelperCandidates(self)) {
        if (isExecutable(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Loads the pack, and decodes a little with it, in the helper, which may die without harm. One
// run tries the recognizer and then the detector, and its status names whichever part failed;
// a helper that could not start or outlived the limit counts as a failed recognizer.
TrialOutcome tryLoadInHelper(const SherpaPackAModels& models, int32_t numThreads,
                             const std::string& language) {
    const std::optional<fs::path> helper = packCheckHelper();
    if (!helper) {
        return TrialOutcome::recognizerFailed;
    }
    const Result<int> status = process::run(
        *helper, packCheckArguments(PackPart::pack, models, numThreads, language),
        {.timeout = std::chrono::duration_cast<std::chrono::milliseconds>(kTrialTimeout)});
    if (!status.ok()) {
        return TrialOutcome::recognizerFailed;
    }
    if (status.value() == 0) {
        return TrialOutcome::loaded;
    }
    return status.value() == kPackCheckDetectorFailed ? TrialOutcome::vadFailed
                                                      : TrialOutcome::recognizerFailed;
}

// Packs that loaded in the helper, by file identity; loading them again here is safe. Trials
// run one at a time, so callers checking the same pack together share one helper run.
std::mutex trialMutex;
std::set<std::string> provenPacks;

}  // namespace

// An exception the library lets out counts as a failed creation.
RecognizerPtr makeRecognizer(const SherpaPackAModels& models, int32_t numThreads,
                             const std::string& language) noexcept {
    try {
        CStringArena arena;
        const SherpaOnnxOfflineRecognizerConfig config =
            recognizerConfig(models, numThreads, language, arena);
        return RecognizerPtr(SherpaOnnxCreateOfflineRecognizer(&config));
    } catch (...) {
        return nullptr;
    }
}

VadPtr makeVad(const SherpaPackAModels& models) noexcept {
    try {
        CStringArena arena;
        const SherpaOnnxVadModelConfig config = vadConfig(models, arena);
        return VadPtr(SherpaOnnxCreateVoiceActivityDetector(&config, kVadBufferSeconds));
    } catch (...) {
        return nullptr;
    }
}

SherpaOnnxOfflineRecognizerConfig recognizerConfig(const SherpaPackAModels& models,
                                                   int32_t numThreads, const std::string& language,
                                                   CStringArena& arena) {
    SherpaOnnxOfflineRecognizerConfig config;
    std::memset(&config, 0, sizeof config);
    config.feat_config.sample_rate = 16000;
    config.feat_config.feature_dim = 80;
    config.model_config.tokens = arena.cstr(models.senseVoiceTokensPath);
    config.model_config.num_threads = numThreads;
    config.model_config.debug = 0;
    config.model_config.provider = arena.cstr("cpu");
    config.model_config.sense_voice.model = arena.cstr(models.senseVoiceModelPath);
    config.model_config.sense_voice.language = arena.cstr(language);
    config.model_config.sense_voice.use_itn = 1;
    config.decoding_method = arena.cstr("greedy_search");
    return config;
}

SherpaOnnxVadModelConfig vadConfig(const SherpaPackAModels& models, CStringArena& arena) {
    SherpaOnnxVadModelConfig config;
    std::memset(&config, 0, sizeof config);
    config.silero_vad.model = arena.cstr(models.sileroVadModelPath);
    config.silero_vad.threshold = 0.4f;
    config.silero_vad.min_silence_duration = 0.45f;
    config.silero_vad.min_speech_duration = 0.25f;
    config.silero_vad.window_size = 512;
    config.silero_vad.max_speech_duration = 12.0f;
    config.sample_rate = 16000;
    config.num_threads = 1;
    config.provider = arena.cstr("cpu");
    config.debug = 0;
    return config;
}

Status checkPack(const SherpaPackAModels& models, int32_t numThreads, const std::string& language) {
    if (sherpaVersion() != kSherpaOnnxPinnedVersion) {
        return sherpaasrerror::recognizerInitFailed();
    }
    const std::string identity = fileIdentity(models, numThreads);
    std::lock_guard lock(trialMutex);
    if (!identity.empty() && provenPacks.count(identity) > 0) {
        return success();
    }
    switch (tryLoadInHelper(models, numThreads, language)) {
        case TrialOutcome::recognizerFailed:
            return sherpaasrerror::recognizerInitFailed();
        case TrialOutcome::vadFailed:
            return sherpaasrerror::vadInitFailed();
        case TrialOutcome::loaded:
            break;
    }
    if (!identity.empty()) {
        provenPacks.insert(identity);
    }
    return success();
}

Result<SherpaHandles> createHandles(const SherpaPackAModels& models, int32_t numThreads,
                                    const std::string& language) {
    if (Status checked = checkPack(models, numThreads, language); !checked) {
        return checked.error();
    }

    SherpaHandles handles;
    handles.recognizer = makeRecognizer(models, numThreads, language);
    if (!handles.recognizer) {
        return sherpaasrerror::recognizerInitFailed();
    }
    handles.vad = makeVad(models);
    if (!handles.vad) {
        handles.recognizer.reset();
        return sherpaasrerror::vadInitFailed();
    }
    return handles;
}

std::string sherpaVersion() {
    const char* version = SherpaOnnxGetVersionStr();
    return version ? version : "unknown";
}

std::string onnxruntimeVersion() {
    const char* version = SherpaOnnxGetOnnxruntimeVersionStr();
    return version ? version : "unknown";
}

}  // namespace orvane::sherpa

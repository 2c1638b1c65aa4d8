#include "core/speech/sherpa/SherpaHandles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "core/speech/SherpaASRError.h"
#include "core/speech/sherpa/SherpaPackCheck.h"
#include "platform/process/Process.h"

namespace orvane::sherpa {
namespace {

namespace fs = std::filesystem;

// A trial that could not run (no helper, no process to run it in) is not the pack's fault and
// is tried again; every other outcome is the pack's.
enum class TrialOutcome { loaded, recognizerFailed, vadFailed, notTried };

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
// a helper that outlived the limit counts as a failed recognizer. The helper and what it forks
// form a process group that the limit kills whole, and they end with this process.
TrialOutcome tryLoadInHelper(const SherpaPackAModels& models, int32_t numThreads,
                             const std::string& language, std::chrono::milliseconds limit) {
    const std::optional<fs::path> helper = packCheckHelper();
    if (!helper) {
        return TrialOutcome::notTried;
    }
    const Result<int> status =
        process::run(*helper, packCheckArguments(PackPart::pack, models, numThreads, language),
                     {.timeout = limit, .ownProcessGroup = true, .lifeline = true});
    if (!status.ok()) {
        return status.error().code == ETIMEDOUT ? TrialOutcome::recognizerFailed
                                                : TrialOutcome::notTried;
    }
    if (status.value() == 0) {
        return TrialOutcome::loaded;
    }
    return status.value() == kPackCheckDetectorFailed ? TrialOutcome::vadFailed
                                                      : TrialOutcome::recognizerFailed;
}

// Trials' outcomes by file identity: a pack that loaded is safe to load here, and one that
// failed or timed out fails again at once until one of its files changes. Trials run one at a
// time, so callers checking the same pack together share one helper run.
std::mutex trialMutex;
std::map<std::string, TrialOutcome> triedPacks;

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

Status checkPack(const SherpaPackAModels& models, int32_t numThreads, const std::string& language,
                 std::chrono::milliseconds limit) {
    if (sherpaVersion() != kSherpaOnnxPinnedVersion) {
        return sherpaasrerror::recognizerInitFailed();
    }
    const std::string identity = fileIdentity(models, numThreads);
    std::lock_guard lock(trialMutex);
    TrialOutcome outcome = TrialOutcome::notTried;
    if (const auto known = triedPacks.find(identity);
        !identity.empty() && known != triedPacks.end()) {
        outcome = known->second;
    } else {
        outcome = tryLoadInHelper(models, numThreads, language, limit);
        if (!identity.empty() && outcome != TrialOutcome::notTried) {
            triedPacks[identity] = outcome;
        }
    }
    switch (outcome) {
        case TrialOutcome::loaded:
            return success();
        case TrialOutcome::vadFailed:
            return sherpaasrerror::vadInitFailed();
        case TrialOutcome::recognizerFailed:
        case TrialOutcome::notTried:
            break;
    }
    return sherpaasrerror::recognizerInitFailed();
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

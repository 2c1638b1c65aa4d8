#include "core/speech/sherpa/SherpaHandles.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "core/speech/SherpaASRError.h"

namespace orvane::sherpa {
namespace {

// How long a trial load in the child may take before it counts as a failure (a full pack loads
// in a few seconds; a child that hangs must not hold up the session for ever).
constexpr auto kTrialTimeout = std::chrono::seconds(120);

constexpr int kTrialRecognizerFailed = 10;
constexpr int kTrialVadFailed = 11;
constexpr char kTrialRecognizerLoaded = 'R';

enum class TrialOutcome { loaded, recognizerFailed, vadFailed };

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

// The child's whole life: an exception the library lets out must end the child here, never
// unwind into the copy of the caller's code it shares.
[[noreturn]] void runTrialInChild(const SherpaPackAModels& models, int32_t numThreads,
                                  const std::string& language, int reportFd) noexcept {
    bool recognizerLoaded = false;
    try {
        // A second of silence through both handles: some broken files only fail once decoding runs
        // (a malformed token list, for one).
        const std::vector<float> silence(16000, 0.0f);
        RecognizerPtr recognizer = makeRecognizer(models, numThreads, language);
        if (!recognizer) {
            _exit(kTrialRecognizerFailed);
        }
        if (StreamPtr stream{SherpaOnnxCreateOfflineStream(recognizer.get())}) {
            SherpaOnnxAcceptWaveformOffline(stream.get(), 16000, silence.data(),
                                            static_cast<int32_t>(silence.size()));
            SherpaOnnxDecodeOfflineStream(recognizer.get(), stream.get());
            RecognizerResultPtr result{SherpaOnnxGetOfflineStreamResult(stream.get())};
        }
        recognizerLoaded = true;
        (void)!::write(reportFd, &kTrialRecognizerLoaded, 1);
        VadPtr vad = makeVad(models);
        if (!vad) {
            _exit(kTrialVadFailed);
        }
        for (std::size_t offset = 0; offset + 512 <= silence.size(); offset += 512) {
            SherpaOnnxVoiceActivityDetectorAcceptWaveform(vad.get(), silence.data() + offset, 512);
        }
        SherpaOnnxVoiceActivityDetectorFlush(vad.get());
    } catch (...) {
        _exit(recognizerLoaded ? kTrialVadFailed : kTrialRecognizerFailed);
    }
    _exit(0);
}

// Loads the pack, and decodes a little with it, in a forked child, which may die without harm.
TrialOutcome tryLoadInChild(const SherpaPackAModels& models, int32_t numThreads,
                            const std::string& language) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return TrialOutcome::recognizerFailed;
    }
    std::fflush(nullptr);  // so the child does not write our buffered output a second time
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return TrialOutcome::recognizerFailed;
    }
    if (child == 0) {
        ::close(report[0]);
        runTrialInChild(models, numThreads, language, report[1]);
    }
    ::close(report[1]);

    bool recognizerLoaded = false;
    bool timedOut = false;
    const auto deadline = std::chrono::steady_clock::now() + kTrialTimeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd watch{report[0], POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char byte = 0;
        const ssize_t got = ::read(report[0], &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;  // the child has gone: its end of the pipe is closed
        }
        recognizerLoaded = recognizerLoaded || byte == kTrialRecognizerLoaded;
    }
    ::close(report[0]);
    if (timedOut) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return TrialOutcome::loaded;
    }
    return recognizerLoaded ? TrialOutcome::vadFailed : TrialOutcome::recognizerFailed;
}

// Packs that loaded in a child, by file identity; loading them again here is safe.
std::mutex provenMutex;
std::set<std::string> provenPacks;

}  // namespace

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

Result<SherpaHandles> createHandles(const SherpaPackAModels& models, int32_t numThreads,
                                    const std::string& language) {
    if (sherpaVersion() != kSherpaOnnxPinnedVersion) {
        return sherpaasrerror::recognizerInitFailed();
    }
    const std::string identity = fileIdentity(models, numThreads);
    bool proven = false;
    {
        std::lock_guard lock(provenMutex);
        proven = !identity.empty() && provenPacks.count(identity) > 0;
    }
    if (!proven) {
        switch (tryLoadInChild(models, numThreads, language)) {
            case TrialOutcome::recognizerFailed:
                return sherpaasrerror::recognizerInitFailed();
            case TrialOutcome::vadFailed:
                return sherpaasrerror::vadInitFailed();
            case TrialOutcome::loaded:
                if (!identity.empty()) {
                    std::lock_guard lock(provenMutex);
                    provenPacks.insert(identity);
                }
                break;
        }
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

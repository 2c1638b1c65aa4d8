#include "core/speech/sherpa/SherpaPackCheck.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "core/speech/sherpa/SherpaHandles.h"

namespace orvane::sherpa {
namespace {

constexpr int kUsageStatus = 2;
constexpr std::string_view kRecognizerPart = "recognizer";
constexpr std::string_view kDetectorPart = "detector";
constexpr std::string_view kPackPart = "pack";

bool parseThreads(const char* text, int32_t& threads) {
    const char* end = text + std::strlen(text);
    const auto [last, error] = std::from_chars(text, end, threads);
    return error == std::errc{} && last == end && threads > 0;
}

// A second of silence through the handle: some broken files only fail once decoding runs (a
// malformed token list, for one).
bool tryRecognizer(const SherpaPackAModels& models, int32_t numThreads,
                   const std::string& language) {
    const std::vector<float> silence(16000, 0.0f);
    RecognizerPtr recognizer = makeRecognizer(models, numThreads, language);
    if (!recognizer) {
        return false;
    }
    if (StreamPtr stream{SherpaOnnxCreateOfflineStream(recognizer.get())}) {
        SherpaOnnxAcceptWaveformOffline(stream.get(), 16000, silence.data(),
                                        static_cast<int32_t>(silence.size()));
        SherpaOnnxDecodeOfflineStream(recognizer.get(), stream.get());
        RecognizerResultPtr result{SherpaOnnxGetOfflineStreamResult(stream.get())};
    }
    return true;
}

bool tryDetector(const SherpaPackAModels& models) {
    const std::vector<float> silence(16000, 0.0f);
    VadPtr vad = makeVad(models);
    if (!vad) {
        return false;
    }
    for (std::size_t offset = 0; offset + 512 <= silence.size(); offset += 512) {
        SherpaOnnxVoiceActivityDetectorAcceptWaveform(vad.get(), silence.data() + offset, 512);
    }
    SherpaOnnxVoiceActivityDetectorFlush(vad.get());
    return true;
}

std::string_view partName(PackPart part) {
    switch (part) {
        case PackPart::recognizer:
            return kRecognizerPart;
        case PackPart::detector:
            return kDetectorPart;
        case PackPart::pack:
            break;
    }
    return kPackPart;
}

// The program that started the helper passes a pipe as standard input and holds its other end
// while it waits: end-of-file there means it stopped waiting or is gone. Any other input (a
// terminal, /dev/null) is no lifeline.
bool hasLifeline() {
    struct stat info {};
    return ::fstat(STDIN_FILENO, &info) == 0 && S_ISFIFO(info.st_mode);
}

// Waits up to `milliseconds` (-1: without limit) for `fd` to be readable or hung up.
bool becomesReady(int fd, int milliseconds) {
    pollfd watch{fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&watch, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// This process ends when `parent` does: a signal from the kernel once it is gone, and, since
// it may have gone before the request took effect, a look at who the parent is now.
void endWithParent(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        _exit(EXIT_FAILURE);
    }
}

// Ends the helper once the lifeline breaks, whatever the library is doing meanwhile.
void watchLifeline() {
    std::thread([] {
        if (becomesReady(STDIN_FILENO, -1)) {
            _exit(EXIT_FAILURE);
        }
    }).detach();
}

// Both parts in one run. The library may end the process with a status of its own, so a child
// tries them and tells this process over a pipe once the recognizer passed; the helper has no
// other threads yet, so forking here is safe. The child ends with the helper, and the helper
// ends it when its lifeline breaks.
int tryWholePack(const SherpaPackAModels& models, int32_t numThreads, const std::string& language,
                 bool lifeline) {
    int progress[2];
    if (::pipe(progress) != 0) {
        return kPackCheckRecognizerFailed;
    }
    const pid_t helper = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        return kPackCheckRecognizerFailed;
    }
    if (child == 0) {
        endWithParent(helper);
        ::close(progress[0]);
        bool passed = false;
        try {
            if (tryRecognizer(models, numThreads, language)) {
                const char recognizerPassed = 'r';
                passed = ::write(progress[1], &recognizerPassed, 1) == 1 && tryDetector(models);
            }
        } catch (...) {
            passed = false;  // an exception the library lets out counts as a failed creation
        }
        std::fflush(nullptr);
        _exit(passed ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    ::close(progress[1]);
    bool recognizerPassed = false;
    for (;;) {
        pollfd watch[2] = {{progress[0], POLLIN, 0}, {lifeline ? STDIN_FILENO : -1, POLLIN, 0}};
        if (::poll(watch, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (watch[1].revents != 0) {
            ::kill(child, SIGKILL);  // nobody waits for the answer any more
            break;
        }
        char mark = 0;
        const ssize_t got = ::read(progress[0], &mark, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        recognizerPassed = true;
    }
    ::close(progress[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS) {
        return EXIT_SUCCESS;
    }
    return recognizerPassed ? kPackCheckDetectorFailed : kPackCheckRecognizerFailed;
}

}  // namespace

std::vector<std::string> packCheckArguments(PackPart part, const SherpaPackAModels& models,
                                            int32_t numThreads, const std::string& language) {
    return {std::string(partName(part)), models.senseVoiceModelPath, models.senseVoiceTokensPath,
            models.sileroVadModelPath,   std::to_string(numThreads), language};
}

std::vector<std::filesystem::path> packCheckHelperCandidates(
    const std::filesystem::path& executable) {
    const std::filesystem::path folder = executable.parent_path();
    return {folder / kPackCheckProgramName,
            (folder / ".." / "libexec" / "orvane" / kPackCheckProgramName).lexically_normal()};
}

int runPackCheck(int argc, char** argv) {
    int32_t numThreads = 0;
    if (argc != 7 ||
        (argv[1] != kRecognizerPart && argv[1] != kDetectorPart && argv[1] != kPackPart) ||
        !parseThreads(argv[5], numThreads)) {
        std::fprintf(stderr,
                     "usage: %s recognizer|detector|pack <model> <tokens> <vad-model> <threads> "
                     "<language>\n",
                     kPackCheckProgramName);
        return kUsageStatus;
    }
    SherpaPackAModels models;
    models.senseVoiceModelPath = argv[2];
    models.senseVoiceTokensPath = argv[3];
    models.sileroVadModelPath = argv[4];
    // Ends with the thread that started it; the lifeline tells whether that was gone already.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const bool lifeline = hasLifeline();
    if (lifeline && becomesReady(STDIN_FILENO, 0)) {
        _exit(EXIT_FAILURE);
    }
    if (argv[1] == kPackPart) {
        _exit(tryWholePack(models, numThreads, argv[6], lifeline));
    }
    if (lifeline) {
        watchLifeline();
    }
    bool passed = false;
    try {
        passed = argv[1] == kRecognizerPart ? tryRecognizer(models, numThreads, argv[6])
                                            : tryDetector(models);
    } catch (...) {
        passed = false;  // an exception the library lets out counts as a failed creation
    }
    std::fflush(nullptr);
    _exit(passed ? EXIT_SUCCESS : EXIT_FAILURE);  // never the library's static destructors
}

}  // namespace orvane::sherpa

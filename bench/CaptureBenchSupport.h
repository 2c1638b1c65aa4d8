#pragma once
// Shared by the capture benchmarks: a meeting's worth of espeak-ng speech as a raw file a
// foreign pacat plays, our capture path in this process (the system-audio tap feeding the
// platform recognizer engine and the session recorder, results on a main queue the bench's
// thread runs), the reference pair (parecord recording the output's monitor to a file and
// pocketsphinx_continuous recognising the same monitor), and resident memory and CPU time of a
// process from /proc. Single-threaded set-up code; needs PULSE_SERVER (scripts/test-services).

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/PulseBenchSupport.h"
#include "core/capture/SystemAudioTap.h"
#include "core/recording/SessionAudioRecorder.h"
#include "core/speech/SystemRecognizerASREngine.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Timer.h"

namespace orvane::bench {

// Sentences of a weekly meeting; espeak-ng speaks them one after the other with pauses.
inline const std::vector<std::string>& meetingSentences() {
    static const std::vector<std::string> sentences = {
        "Good morning everyone, let us start the weekly meeting.",
        "First we will look at the numbers from last week.",
        "Sales went up a little, and the support queue is shorter.",
        "Then we will talk about the plan for the next release.",
        "The new version should be ready at the end of the month.",
        "Please keep your questions for the end of the call.",
        "Thank you all for joining today, see you next week.",
    };
    return sentences;
}

inline bool runQuietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Writes at least `seconds` of the meeting sentences, each followed by 0.8 s of silence, as raw
// 48 kHz stereo float32 (what pacat --raw plays). Returns false when a tool failed.
inline bool writeMeetingSpeech(const std::string& path, double seconds) {
    const std::string folder = path + ".parts";
    if (!runQuietly("mkdir -p '" + folder + "'")) {
        return false;
    }
    std::string parts;
    for (std::size_t i = 0; i < meetingSentences().size(); ++i) {
        const std::string spoken = folder + "/" + std::to_string(i) + ".wav";
        const std::string part = folder + "/" + std::to_string(i) + "-padded.wav";
        if (!runQuietly("espeak-ng -v en-us -s 160 -w '" + spoken + "' '" + meetingSentences()[i] +
                        "'") ||
            !runQuietly("sox -R '" + spoken + "' '" + part + "' pad 0 0.8")) {
            return false;
        }
        parts += " '" + part + "'";
    }
    const std::string once = folder + "/once.wav";
    if (!runQuietly("sox -R" + parts + " -r 48000 -c 2 '" + once + "'") ||
        !runQuietly("sox -R '" + once + "' -r 48000 -c 2 -e floating-point -b 32 -t raw '" + path +
                    "' repeat 200 trim 0 " + std::to_string(seconds))) {
        return false;
    }
    return runQuietly("rm -r '" + folder + "'");
}

// pacat playing a raw 48 kHz stereo float file (or /dev/zero, silence for as long as it runs)
// into `sink`, in a child process of its own.
inline Child playRaw(const std::string& sink, const std::string& file) {
    return Child::spawn({"sh", "-c",
                         "exec pacat --playback --raw --format=float32le --channels=2 "
                         "--rate=48000 --latency-msec=10 --client-name=bench-meeting --device='" +
                             sink + "' < '" + file + "'"},
                        true);
}

// Our capture path, running in this process once started.
class OurCapture {
  public:
    // Starts the tap, engine and recorder; false when the tap or engine did not start.
    bool start(dispatch::RunLoop& loop) {
        recorder_ = SessionAudioRecorder::create();
        recorder_->beginRecording();
        engine_ = SystemRecognizerASREngine::create();
        engine_->onTranscript = [this](const std::string&, bool isFinal) {
            finals += isFinal ? 1 : 0;
        };
        if (!engine_->start("en-US").ok()) {
            return false;
        }
        tap_ = SystemAudioTap::create();
        tap_->onBuffer.set([engine = engine_,
                            recorder = recorder_](const std::shared_ptr<audio::PcmBuffer>& buffer) {
            engine->appendAudio(buffer);
            recorder->append(*buffer);
        });
        std::optional<SystemAudioTap::Status> status;
        tap_->start([&](SystemAudioTap::Status s) { status = s; });
        loop.runUntil([&] { return status.has_value(); }, std::chrono::seconds(10));
        return status == 0;
    }
    void stop(dispatch::RunLoop& loop) {
        if (tap_) {
            tap_->stop();
        }
        if (engine_) {
            engine_->stop();
        }
        loop.runUntil([] { return false; }, std::chrono::milliseconds(300));
        tap_.reset();
        engine_.reset();
        recorder_.reset();
    }
    double recordedSeconds() { return recorder_ ? recorder_->recordedDurationSeconds() : 0; }

    int finals = 0;  // on the main queue

  private:
    std::shared_ptr<SystemAudioTap> tap_;
    std::shared_ptr<SystemRecognizerASREngine> engine_;
    std::shared_ptr<SessionAudioRecorder> recorder_;
};

// parecord recording the monitor of `sink` to a WAV file in a child process.
inline Child recordMonitor(const std::string& sink, const std::string& wavPath) {
    return Child::spawn({"sh", "-c",
                         "exec parecord --file-format=wav --device='" + sink + ".monitor' '" +
                             wavPath + "' </dev/null"},
                        true);
}

// parecord recording the monitor of `sink` to a WAV file, and pocketsphinx_continuous
// recognising the same monitor, each in a child process.
class ReferencePair {
  public:
    ReferencePair(const std::string& sink, const std::string& wavPath) {
        recorder = recordMonitor(sink, wavPath);
        recognizer = Child::spawn({"sh", "-c",
                                   "exec pocketsphinx_continuous -inmic yes -adcdev '" + sink +
                                       ".monitor' -logfn /dev/null </dev/null >/dev/null 2>&1"},
                                  true);
    }
    Child recorder, recognizer;
};

// What both capture programs set up first: the main queue on this thread, a sink of their own,
// the speech file and our running capture. When ok() is false a message on stderr says why.
class CaptureBench {
  public:
    CaptureBench(const std::string& program, double speechSeconds) {
        dispatch::installMainQueue(loop);
        const std::string base = "/tmp/orvane-bench-" + program + "-" + std::to_string(getpid());
        speech = base + ".raw";
        referenceWav = base + "-reference.wav";
        if (!sink.ok()) {
            std::fprintf(stderr, "%s: no sound server (set PULSE_SERVER)\n", program.c_str());
        } else if (!writeMeetingSpeech(speech, speechSeconds)) {
            std::fprintf(stderr, "%s: espeak-ng or sox failed\n", program.c_str());
        } else if (!ours.start(*loop)) {
            std::fprintf(stderr, "%s: the capture did not start\n", program.c_str());
        } else {
            ok_ = true;
        }
    }
    ~CaptureBench() {
        ours.stop(*loop);
        unlink(speech.c_str());
        unlink(referenceWav.c_str());
    }
    bool ok() const { return ok_; }
    // Runs the main queue for that long, waking only for its tasks (as the application's event
    // loop does) rather than polling.
    void waitFor(double seconds) {
        auto stop = dispatch::Timer::oneShot(dispatch::globalQueue(dispatch::Priority::utility),
                                             dispatch::fromSeconds(seconds),
                                             [loop = loop] { loop->stop(); });
        loop->run();
    }

    const std::shared_ptr<dispatch::RunLoop> loop = std::make_shared<dispatch::RunLoop>();
    BenchSink sink;
    std::string speech, referenceWav;
    OurCapture ours;

  private:
    bool ok_ = false;
};

// Resident memory of a process in MB (VmRSS), 0 when it is gone.
inline double residentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            double kilobytes = 0;
            fields >> kilobytes;
            return kilobytes / 1024.0;
        }
    }
    return 0;
}

// CPU seconds the live threads of a process have used, to the nanosecond (the run times in
// /proc/<pid>/task/*/schedstat): /proc/<pid>/stat counts in clock ticks of 10 ms, too coarse
// for a reference that uses a tenth of a second.
inline double cpuSecondsOf(pid_t pid) {
    std::error_code error;
    double seconds = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double nanoseconds = 0;
        if (schedstat >> nanoseconds) {
            seconds += nanoseconds / 1e9;
        }
    }
    return seconds;
}

}  // namespace orvane::bench

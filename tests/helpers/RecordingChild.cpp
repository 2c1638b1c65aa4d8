// Records into a session folder of its own until it is killed, for the tests of recordings that
// killed processes leave behind. Prints the folder's path on a line once it holds audio.
//
//   orvane-test-recording-child <temporary folder>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/recording/SessionAudioRecorder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <temporary folder>\n", argv[0]);
        return 2;
    }
    ::setenv("TMPDIR", argv[1], 1);  // before any thread starts
    auto recorder = orvane::SessionAudioRecorder::create();
    recorder->beginRecording();
    auto buffer = orvane::audio::PcmBuffer::create(
        {orvane::SessionAudioRecorder::kSampleRate, 1, orvane::audio::CommonFormat::float32, false},
        4800);
    buffer->setFrameLength(4800);
    recorder->append(*buffer);
    if (!recorder->hasAudio()) {
        return 1;
    }
    std::printf("%s\n", recorder->sessionDirectory().c_str());
    std::fflush(stdout);
    for (;;) {
        ::pause();
    }
}

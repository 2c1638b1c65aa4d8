/*
 * Listens to a sink's monitor source on a background thread and folds the samples into one atomic
 * peak, which the test thread polls or resets. The environment decides whether a sink is on offer
 * at all. The constructor starts the thread only once the stream is open, and the destructor joins
 * it before the stream is freed.
 */
#include "tests/support/PulseMonitorRecorder.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tests/support/BecomesTrue.h"

namespace orvane::testing {

std::optional<std::string> privatePulseSink() {
    const char* server = std::getenv("PULSE_SERVER");
    const char* sink = std::getenv("ORVANE_TEST_PULSE_SINK");
    // A variable that is set but empty counts as absent.
    if (server == nullptr || *server == 0 || sink == nullptr || *sink == 0) {
        return std::nullopt;
    }
    return std::string(sink);
}

bool servicesRequired() {
    const char* required = std::getenv("ORVANE_REQUIRE_SERVICES");
    return required != nullptr && std::strcmp(required, "1") == 0;
}

struct PulseMonitorRecorder::Stream {
    pa_simple* handle = nullptr;
    ~Stream() {
        if (handle != nullptr) {
            pa_simple_free(handle);
        }
    }
};

PulseMonitorRecorder::PulseMonitorRecorder(const std::string& sink)
    : stream_(std::make_unique<Stream>()) {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, 16000, 1};
    // Small fragments, so a short burst of sound shows up promptly.
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    // 640 bytes are 320 samples of 2 bytes, 20 ms at 16000 Hz, which is also what one read below
    // takes.
    attributes.fragsize = 640;
    int error = 0;
    const std::string monitor = sink + ".monitor";
    stream_->handle = pa_simple_new(nullptr, "orvane-tests", PA_STREAM_RECORD, monitor.c_str(),
                                    "monitor", &spec, nullptr, &attributes, &error);
    opened_ = stream_->handle != nullptr;
    if (!opened_) {
        return;
    }
    reader_ = std::thread([this] {
        std::array<std::int16_t, 320> samples{};
        while (running_) {
            int readError = 0;
            if (pa_simple_read(stream_->handle, samples.data(), sizeof samples, &readError) < 0) {
                // A failed read ends the thread for good; the peak then keeps its last value.
                return;
            }
            for (std::int16_t sample : samples) {
                const int level = std::abs(static_cast<int>(sample));
                int seen = peak_.load();
                // resetPeak() may store 0 between the load and the exchange. The exchange then
                // fails and reloads seen, so the level is compared again with the new peak.
                while (level > seen && !peak_.compare_exchange_weak(seen, level)) {
                }
            }
        }
    });
}

PulseMonitorRecorder::~PulseMonitorRecorder() {
    running_ = false;
    // The monitor of a running sink keeps delivering (silence too), so the reader wakes soon.
    if (reader_.joinable()) {
        reader_.join();
    }
}

bool PulseMonitorRecorder::waitForPeakAbove(int level, std::chrono::milliseconds timeout) const {
    return becomesTrue([&] { return peak_.load() > level; }, timeout);
}

}  // namespace orvane::testing

/*
 * Captures the system's sound output, mixes it to mono and hands it on, rebuilding itself when the
 * output or the server connection changes. Building, teardown and retries run on one serial queue,
 * audio cycles arrive through the device's callback, and notifications go to the main queue.
 * build() numbers each attempt with a generation, by which change notices and retries recognise
 * that they are out of date. Each cycle also feeds the silence watch, which may ask for a
 * permission check or a recovery notice. Long silence is delivered in batches, not cycle by cycle.
 */
#include "core/capture/SystemAudioTap.h"

#include <unistd.h>

#include <chrono>

#include "core/capture/Downmix.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/Semaphore.h"
#include "platform/dispatch/Timer.h"
#include "platform/pulse/PulseAudioTap.h"
#include "platform/pulse/PulseStatus.h"

namespace orvane {
namespace {

constexpr const char* kQueueLabel = "com.orvane.system-audio-tap";
constexpr const char* kClientName = "Orvane System Audio";
// Negative and so distinct from 0, which means success throughout; it shares the status channel
// with the server's codes.
constexpr SystemAudioTap::Status kNoFormat = -1;

SilenceWatch::Clock realClock() {
    return [] { return dispatch::TimePoint(std::chrono::steady_clock::now().time_since_epoch()); };
}

// Runs `task` on the main queue and waits for it.
void syncOnMain(const dispatch::Task& task) {
    // The task is captured by reference, which holds only because this function waits for it to
    // finish. Calling it on the main thread would deadlock: the thread would wait for work queued
    // behind itself.
    auto done = std::make_shared<dispatch::Semaphore>();
    dispatch::mainQueue()->async([&task, done] {
        task();
        done->signal();
    });
    done->wait();
}

}  // namespace

std::shared_ptr<SystemAudioTap> SystemAudioTap::create(SilenceWatch::Clock clock) {
    return std::shared_ptr<SystemAudioTap>(
        new SystemAudioTap(clock ? std::move(clock) : realClock()));
}

SystemAudioTap::SystemAudioTap(SilenceWatch::Clock clock)
    : watch_(std::move(clock)), queue_(dispatch::SerialQueue::create(kQueueLabel)) {}

SystemAudioTap::~SystemAudioTap() {
    // Normally stop() has torn the device down. If not, the last owner may be the capture
    // thread itself, which must not close its own connection: close it elsewhere.
    if (device_) {
        dispatch::globalQueue(dispatch::Priority::utility)
            ->async([device = std::shared_ptr<pulse::PulseAudioTap>(std::move(device_))] {});
    }
}

bool SystemAudioTap::soundServerStopped(Status status) {
    return pulse::isServerGone(status);
}

std::string SystemAudioTap::statusCause(Status status) {
    return pulse::statusCause(status);
}

void SystemAudioTap::start(Completion completion) {
    // Cleared at once on the calling thread, so a stop() that follows immediately is not undone
    // when the queued start runs.
    stopRequested_ = false;
    queue_->async([self = shared_from_this(), completion = std::move(completion)]() mutable {
        self->watch_.reset();
        const Status status = self->build();
        if (status != 0) {
            // A build can fail after connecting, so the half-built device is closed here.
            self->teardown();
        } else {
            self->running_ = true;
            self->listening_ = true;
        }
        dispatch::mainQueue()->async(
            [completion = std::move(completion), status, self] { completion(status); });
    });
}

void SystemAudioTap::stop() {
    // Set before queueing, so a build or rebuild already under way on the queue can see the
    // request; the block below has to wait its turn.
    stopRequested_ = true;
    queue_->async([self = shared_from_this()] {
        if (self->retry_) {
            // A pending retry is cancelled first, since it would otherwise fire after the
            // teardown.
            self->retry_->cancel();
            self->retry_.reset();
        }
        self->running_ = false;
        self->watch_.markStopped();
        self->listening_ = false;
        self->teardown();
    });
}

SystemAudioTap::Status SystemAudioTap::build() {
    // Notices from an older connection carry its number and are dropped: if connection 1 is lost
    // and build 2 has begun, a late change notice with 1 no longer matches.
    const std::uint64_t generation = ++generation_;
    std::weak_ptr<SystemAudioTap> weak = weak_from_this();
    // The callbacks hold the tap weakly, so a connection cannot keep its owner alive. They only
    // queue the work, because a rebuild may destroy the very connection that is calling.
    const auto rebuildOnQueue = [weak, generation](Rebuild kind) {
        if (auto self = weak.lock()) {
            self->queue_->async([weak, generation, kind] {
                if (auto tap = weak.lock()) {
                    tap->rebuildAfterChange(generation, kind);
                }
            });
        }
    };
    auto device = pulse::PulseAudioTap::connect(
        kClientName, getpid(), [rebuildOnQueue] { rebuildOnQueue(Rebuild::followOutput); },
        [rebuildOnQueue](int) { rebuildOnQueue(Rebuild::reconnect); });
    if (!device) {
        return static_cast<Status>(device.error().code);
    }
    // Stored before the output is looked up: tryRebuild takes a device left after a failed build
    // as proof that the server was reached, and retries only then.
    device_ = std::move(device).value();

    auto output = device_->defaultOutput();
    if (!output) {
        return static_cast<Status>(output.error().code);
    }
    const double rate = output.value().sampleRate;
    auto tapFormat = audio::AudioFormat::make(rate, pulse::PulseAudioTap::kChannels, true);
    auto monoFormat = audio::AudioFormat::make(rate, 1, false);
    if (!tapFormat || !monoFormat) {
        return kNoFormat;
    }

    // The format is delivered synchronously before the device starts, so the receiver knows it
    // before the first buffer of this build. The handler is tested again on the main thread, where
    // it may have been cleared in the meantime.
    if (onFormat && !stopRequested_) {
        syncOnMain([this, &monoFormat] {
            if (onFormat) {
                onFormat(monoFormat.value());
            }
        });
    }

    // The formats are copied into the callback, so each cycle uses those its own device was
    // started with.
    auto started =
        device_->start(output.value(), [weak, tap = tapFormat.value(), mono = monoFormat.value()](
                                           const float* samples, std::uint32_t frames) {
            if (auto self = weak.lock()) {
                self->ioCycle(samples, frames, tap, mono);
            }
        });
    if (!started) {
        return static_cast<Status>(started.error().code);
    }
    return 0;
}

void SystemAudioTap::teardown() {
    device_.reset();
}

bool SystemAudioTap::rebuildWanted() const {
    return listening_ && running_ && !stopRequested_ && !watch_.stopped();
}

void SystemAudioTap::rebuildAfterChange(std::uint64_t generation, Rebuild kind) {
    // Drops notices of an earlier build and those that arrive after stop() or after the tap was
    // given up as lost.
    if (generation != generation_ || !rebuildWanted()) {
        return;
    }
    tryRebuild(dispatch::now() + kRebuildGrace, kind);
}

// Needs a live device; tryRebuild calls it only after checking for one.
SystemAudioTap::Status SystemAudioTap::followDefaultOutput() {
    auto output = device_->defaultOutput();
    if (!output) {
        return static_cast<Status>(output.error().code);
    }
    auto followed = device_->follow(output.value());
    return followed ? 0 : static_cast<Status>(followed.error().code);
}

// A change of output keeps the connection and the recordings and only moves what paces the mix,
// so the meeting audio queued and playing meanwhile is kept; a lost connection is built anew.
// An attempt that reached the server but found no usable output is tried again from a timer on
// the tap's queue, so nothing waits meanwhile; a newer change or stop() makes it moot. A server
// that cannot be reached is reported at once.
void SystemAudioTap::tryRebuild(dispatch::TimePoint giveUpAt, Rebuild kind) {
    retry_.reset();
    // A change of output that finds no device to move is handled as a full build.
    const bool inPlace = kind == Rebuild::followOutput && device_;
    if (!inPlace) {
        teardown();
    }
    const Status status = inPlace ? followDefaultOutput() : build();
    if (status == 0) {
        return;
    }
    // Must be read before the teardown below, which clears the device.
    const bool reachedServer = device_ != nullptr;
    if (!inPlace) {
        teardown();
    }
    // A requested stop ends the attempt without a loss notice; the block queued by stop() does the
    // remaining clean-up.
    if (stopRequested_) {
        return;
    }
    // The deadline is handed on unchanged from attempt to attempt, so the grace period counts from
    // the original change and is not renewed by each retry.
    if (reachedServer && dispatch::now() < giveUpAt) {
        std::weak_ptr<SystemAudioTap> weak = weak_from_this();
        // Read after build() has raised the number, so the retry matches the current attempt and
        // lapses if another build follows.
        const std::uint64_t attempt = generation_;
        retry_ = dispatch::Timer::oneShot(
            queue_, kRebuildRetryInterval, [weak, attempt, giveUpAt, kind] {
                auto self = weak.lock();
                if (self && attempt == self->generation_ && self->rebuildWanted()) {
                    self->tryRebuild(giveUpAt, kind);
                }
            });
        return;
    }
    // Giving up also closes a connection kept by an in-place attempt. Clearing running_ then makes
    // rebuildWanted() false, so later notices start nothing.
    teardown();
    running_ = false;
    deliverOnMain([status](SystemAudioTap& tap) {
        if (tap.onLost) {
            tap.onLost(status);
        }
    });
}

void SystemAudioTap::ioCycle(const float* samples, std::uint32_t frames,
                             const audio::AudioFormat& tapFormat,
                             const audio::AudioFormat& monoFormat) {
    // Fetched once, so the same callback serves the whole cycle, flushed silence included, even if
    // onBuffer is replaced meanwhile.
    auto callback = onBuffer.get();
    if (!callback || frames == 0) {
        return;
    }
    auto mono = audio::PcmBuffer::create(monoFormat, frames);
    if (!mono || mono->planeCount() != 1) {
        return;
    }
    mono->setFrameLength(frames);
    // The mix is one interleaved plane, read in place.
    const bool sound = downmixToMono(&samples, tapFormat.channelCount, tapFormat.interleaved,
                                     frames, mono->plane(0));
    // Runs before this cycle's buffer is delivered, so silence held back from earlier cycles goes
    // out first and the order of the audio is kept.
    const bool held = batchSilence(sound, frames, monoFormat, *callback);
    switch (watch_.noteFrames(sound)) {
        case SilenceWatch::Step::reportRecovery:
            deliverOnMain([](SystemAudioTap& tap) {
                // The claim is made on the main queue, where the hint's own follow-up may already
                // have reported the recovery; whichever comes first wins.
                if (tap.watch_.claimRecovery() && tap.onSoundRecovered) {
                    tap.onSoundRecovered();
                }
            });
            break;
        case SilenceWatch::Step::checkPermission:
            // The check looks at device_, which belongs to the tap's queue, and queueing it also
            // keeps the query off the audio callback.
            queue_->async([self = shared_from_this()] { self->checkPermission(); });
            break;
        case SilenceWatch::Step::none:
            break;
    }
    if (!held) {
        (*callback)(mono);
    }
}

// Returns true when the cycle's frames were added to the pending silence, so the caller must not
// deliver them again. Two silent cycles of 480 frames followed by sound give one buffer of 960
// zero frames and then the buffer with sound, unless the batch limit was reached earlier.
bool SystemAudioTap::batchSilence(bool sound, std::uint32_t frames,
                                  const audio::AudioFormat& monoFormat,
                                  const BufferCallback& callback) {
    const auto flush = [&] {
        if (pendingSilentFrames_ == 0) {
            return;
        }
        if (auto zeros = audio::PcmBuffer::create(pendingSilenceFormat_, pendingSilentFrames_)) {
            zeros->setFrameLength(pendingSilentFrames_);
            callback(zeros);
        }
        pendingSilentFrames_ = 0;
    };
    // Pending frames were counted at the old sample rate, so they go out in their own format
    // before a new one takes over.
    if (sound || !(pendingSilenceFormat_ == monoFormat)) {
        flush();
    }
    if (sound) {
        return false;
    }
    pendingSilenceFormat_ = monoFormat;
    pendingSilentFrames_ += frames;
    // The current cycle is already included in the count, so true is still returned after this
    // flush.
    if (pendingSilentFrames_ >= kSilenceBatchSeconds * monoFormat.sampleRate) {
        flush();
    }
    return true;
}

void SystemAudioTap::checkPermission() {
    // The device may be gone by the time this runs; that counts as nobody playing, and no hint is
    // raised.
    const bool raise =
        watch_.permissionCheck([this] { return device_ && device_->othersOutputting(); });
    if (!raise) {
        return;
    }
    // Hint and possible recovery share one block, so the recovery cannot overtake the hint it
    // answers.
    deliverOnMain([](SystemAudioTap& tap) {
        if (tap.onSilentPermissionHint) {
            tap.onSilentPermissionHint();
        }
        if (tap.watch_.recoveryAfterHint() && tap.onSoundRecovered) {
            tap.onSoundRecovered();
        }
    });
}

// The strong reference keeps the tap alive until the main queue has run the call.
void SystemAudioTap::deliverOnMain(std::function<void(SystemAudioTap&)> call) {
    dispatch::mainQueue()->async(
        [self = shared_from_this(), call = std::move(call)] { call(*self); });
}

}  // namespace orvane

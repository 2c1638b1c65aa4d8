/*
 * Recognises speech by cutting 16 kHz audio into segments with a voice activity detector and
 * decoding each one with an offline recognizer. Live buffers are copied in appendAudio(), then
 * resampled, segmented and decoded on a serial work queue, and the text goes to the main queue.
 * While speech is still open, the audio gathered so far is decoded now and then for a partial
 * line. transcribeFile() runs the same segment loop on the calling thread and returns the joined
 * text. stateLock_ guards the handles, the locale and the running flag; the live buffers and the
 * converter are touched only on the work queue.
 */
#include "core/speech/SherpaOnnxASREngine.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "core/speech/AudioResampler16k.h"
#include "core/speech/SherpaASRError.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/text/Ascii.h"

namespace orvane {
namespace {

// Samples handed to the detector per call, 32 ms at 16 kHz. Live audio is held back until a window
// is full; a file's last window is padded.
constexpr std::size_t kWindow = 512;
constexpr std::size_t kMaxLiveSpeech = 240'000;   // 15 s at 16 kHz
constexpr std::size_t kMinPartialSpeech = 9'600;  // 0.6 s
constexpr double kPartialIntervalSeconds = 0.75;

// sysconf() gives -1 when it cannot tell, which counts as one processor.
int onlineProcessors() {
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(std::min<long>(count, std::numeric_limits<int>::max())) : 1;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Matches by prefix after lowercasing, so "zh-Hans" and "ja-JP" both qualify.
bool joinsWithoutSpaces(const std::string& localeIdentifier) {
    const std::string lower = asciiLowercased(localeIdentifier);
    return lower.starts_with("zh") || lower.starts_with("ja");
}

}  // namespace

// Loads no model yet; the handles are made by start(), prepareForBatch() or transcribeFile().
// Without `models` the installed pack is looked up, and its absence is the only failure.
Result<std::shared_ptr<SherpaOnnxASREngine>> SherpaOnnxASREngine::create(
    std::optional<SherpaPackAModels> models, int requestedThreads) {
    if (!models) {
        models = SherpaPackAModelLocator::resolveInstalledModels();
        if (!models) {
            return sherpaasrerror::modelsNotInstalled(
                SherpaPackAModelLocator::defaultInstallDirectory().string());
        }
    }
    // Asking for 8 threads on 4 processors gives 4; asking for 0 or less gives 1.
    const int threads = std::max(1, std::min(requestedThreads, onlineProcessors()));
    return std::shared_ptr<SherpaOnnxASREngine>(
        new SherpaOnnxASREngine(std::move(*models), threads));
}

SherpaOnnxASREngine::SherpaOnnxASREngine(SherpaPackAModels models, int numThreads)
    : models_(std::move(models)),
      numThreads_(numThreads),
      workQueue_(dispatch::SerialQueue::create("com.orvane.sherpa.packa",
                                               dispatch::Priority::userInitiated)) {}

// May run on the work queue itself, when a queued task's `self` turns out to be the last owner.
SherpaOnnxASREngine::~SherpaOnnxASREngine() {
    // No flush and no callbacks; the handles go detector first.
    takeHandles();
}

// Moves both handles out under the lock and leaves the members null. The caller destroys the
// returned pair after the lock is released, so nobody waits on stateLock_ while models are torn
// down.
sherpa::SherpaHandles SherpaOnnxASREngine::takeHandles() {
    std::lock_guard lock(stateLock_);
    return sherpa::SherpaHandles{std::move(recognizer_), std::move(vad_)};
}

// The old pair goes before the new one is loaded, so this engine never holds two sets of models at
// once. If loading fails it is left with none.
Status SherpaOnnxASREngine::createHandles(const std::string& language) {
    takeHandles();  // the old ones are destroyed outside the lock
    auto handles = sherpa::createHandles(models_, numThreads_, language);
    if (!handles) {
        return handles.error();
    }
    std::lock_guard lock(stateLock_);
    recognizer_ = std::move(handles.value().recognizer);
    vad_ = std::move(handles.value().vad);
    return success();
}

Status SherpaOnnxASREngine::start(const std::string& localeIdentifier) {
    // Must come first: it waits for the work queue to finish with the old handles, which
    // createHandles() then replaces.
    stop();
    const Status created =
        createHandles(SherpaPackAModelLocator::senseVoiceLanguageCode(localeIdentifier));
    if (!created) {
        return created;
    }
    // Set only once the handles exist. Until then appendAudio() turns buffers away, and after a
    // failed start the engine stays stopped.
    std::lock_guard lock(stateLock_);
    activeLocale_ = localeIdentifier;
    isRunning_ = true;
    return success();
}

void SherpaOnnxASREngine::appendAudio(std::shared_ptr<const audio::PcmBuffer> buffer) {
    {
        // Checked before copying, so an idle engine does not pay for a copy of every captured
        // buffer. processLiveBuffer() checks again, as the run may end while the task waits.
        std::lock_guard lock(stateLock_);
        if (!isRunning_) {
            return;
        }
    }
    if (!buffer || buffer->frameLength() == 0) {
        return;
    }
    std::shared_ptr<const audio::PcmBuffer> copy = buffer->copy();
    if (!copy) {
        return;
    }
    // The weak capture keeps waiting buffers from prolonging the engine's life; once it is gone
    // they are dropped.
    workQueue_->async([weak = weak_from_this(), copy = std::move(copy)] {
        if (auto self = weak.lock()) {
            self->processLiveBuffer(copy);
        }
    });
}

// The order matters. Clearing isRunning_ turns new buffers away and makes tasks already queued
// return early; the sync waits for them, flushes the detector while the handles still exist and
// clears the stream state; only then are the handles released. A second call finds wasRunning
// false and skips the flush.
void SherpaOnnxASREngine::stop() {
    bool wasRunning = false;
    {
        std::lock_guard lock(stateLock_);
        wasRunning = std::exchange(isRunning_, false);
    }
    workQueue_->sync([&] {
        if (wasRunning) {
            flushTrailingVADLocked();
        }
        vadPending16k_.clear();
        liveSpeech16k_.clear();
        lastPartialText_.clear();
        reusableConverter_.reset();
        lastInputFormat_.reset();
    });
    takeHandles();
}

Status SherpaOnnxASREngine::checkPack(const std::string& language) {
    return sherpa::checkPack(models_, numThreads_, language);
}

// A complete pair is kept whatever language it was made for, since each decoding can set its own
// language on its stream.
Status SherpaOnnxASREngine::prepareForBatch(const std::string& language) {
    {
        std::lock_guard lock(stateLock_);
        if (recognizer_ && vad_) {
            return success();
        }
    }
    return createHandles(language);
}

// The queue is serial, so an empty task returns only after those queued before it. Text already
// posted to the main queue may still be undelivered.
void SherpaOnnxASREngine::waitUntilIdleForTesting() {
    workQueue_->sync([] {});
}

// Gives nullopt when there is nothing to use yet or the conversion failed; processLiveBuffer()
// treats both as no audio. Touches the converter without a lock, so it must run on the work queue.
std::optional<std::vector<float>> SherpaOnnxASREngine::resampleLiveBuffer(
    const std::shared_ptr<const audio::PcmBuffer>& buffer) {
    const audio::AudioFormat& format = buffer->format();
    const std::uint32_t frames = buffer->frameLength();
    if (std::abs(format.sampleRate - 16000.0) < 0.5 && format.channelCount == 1 &&
        format.commonFormat == audio::CommonFormat::float32 && buffer->planeCount() > 0) {
        const float* samples = buffer->plane(0);
        return std::vector<float>(samples, samples + frames);
    }

    const audio::AudioFormat& target = AudioResampler16k::targetFormat();
    // The converter carries samples over from one buffer to the next, so it is kept as long as the
    // format stays the same. A new format needs a new one, and what the old one held is discarded.
    if (!reusableConverter_ || !lastInputFormat_ || *lastInputFormat_ != format) {
        reusableConverter_.reset();
        lastInputFormat_.reset();
        auto converter = AudioResampler16k::makeConverter(format);
        if (!converter) {
            return std::nullopt;
        }
        reusableConverter_ = std::move(converter.value());
        lastInputFormat_ = format;
    }

    const double ratio = 16000.0 / std::max(format.sampleRate, 1.0);
    // For example, 640 frames at 32 kHz give 320 + 32 = 352.
    const auto capacity = static_cast<std::uint32_t>(std::ceil(ratio * frames)) + 32;
    auto output = audio::PcmBuffer::create(target, capacity);
    if (!output) {
        return std::nullopt;
    }
    bool given = false;
    // Offers the buffer once and then reports noDataNow rather than the end of the stream, so the
    // converter stays usable for the next buffer.
    auto converted = reusableConverter_->convert(*output, [&](audio::InputStatus& status) {
        if (given) {
            status = audio::InputStatus::noDataNow;
            return std::shared_ptr<const audio::PcmBuffer>();
        }
        given = true;
        status = audio::InputStatus::haveData;
        return buffer;
    });
    // No output is normal for short early buffers: the converter is holding their samples back and
    // gives them out with later ones.
    if (!converted || output->frameLength() == 0 || output->planeCount() == 0) {
        return std::nullopt;
    }
    const float* samples = output->plane(0);
    return std::vector<float>(samples, samples + output->frameLength());
}

// Decodes each finished segment in order and passes on only text that is not empty. The Pop stands
// outside the checks because a segment that is skipped must still leave the queue, or the loop
// would never end.
template <typename Collect>
void SherpaOnnxASREngine::drainSegments(const SherpaOnnxOfflineRecognizer* recognizer,
                                        const SherpaOnnxVoiceActivityDetector* vad,
                                        const std::string& hint, Collect&& collect) {
    while (!SherpaOnnxVoiceActivityDetectorEmpty(vad)) {
        sherpa::SegmentPtr segment{SherpaOnnxVoiceActivityDetectorFront(vad)};
        if (segment && segment->n > 0 && segment->samples) {
            std::string text = decodeSamples(recognizer, segment->samples,
                                             static_cast<std::size_t>(segment->n), hint);
            if (!text.empty()) {
                collect(std::move(text));
            }
        }
        segment.reset();
        SherpaOnnxVoiceActivityDetectorPop(vad);
    }
}

void SherpaOnnxASREngine::processLiveBuffer(const std::shared_ptr<const audio::PcmBuffer>& buffer) {
    const SherpaOnnxOfflineRecognizer* recognizer = nullptr;
    const SherpaOnnxVoiceActivityDetector* vad = nullptr;
    std::string locale;
    {
        std::lock_guard lock(stateLock_);
        if (!isRunning_ || !recognizer_ || !vad_) {
            return;
        }
        // The raw pointers outlive the lock because stop() waits for this queue before it releases
        // the handles.
        recognizer = recognizer_.get();
        vad = vad_.get();
        locale = activeLocale_;
    }
    auto samples = resampleLiveBuffer(buffer);
    if (!samples || samples->empty()) {
        return;
    }
    // Samples short of a full window wait for the next buffer: 100 left over plus 1,000 new ones
    // make two windows of 512 and leave 76.
    vadPending16k_.insert(vadPending16k_.end(), samples->begin(), samples->end());
    const std::string hint = SherpaPackAModelLocator::senseVoiceLanguageCode(locale);

    bool finalDelivered = false;
    std::size_t offset = 0;
    for (; offset + kWindow <= vadPending16k_.size(); offset += kWindow) {
        const float* window = vadPending16k_.data() + offset;
        SherpaOnnxVoiceActivityDetectorAcceptWaveform(vad, window, kWindow);
        if (SherpaOnnxVoiceActivityDetectorDetected(vad) == 1) {
            liveSpeech16k_.insert(liveSpeech16k_.end(), window, window + kWindow);
            // Keeps only the newest 15 s for partial lines. The 469th window brings the count to
            // 240,128, so the oldest 128 samples go. The detector's own segment is not affected.
            if (liveSpeech16k_.size() > kMaxLiveSpeech) {
                liveSpeech16k_.erase(liveSpeech16k_.begin(), liveSpeech16k_.end() - kMaxLiveSpeech);
            }
        }
        // A final line replaces the partial one, so the partial text and its audio are cleared,
        // and the next partial starts from later speech.
        drainSegments(recognizer, vad, hint, [&](std::string text) {
            lastPartialText_.clear();
            liveSpeech16k_.clear();
            deliver(std::move(text), true);
            finalDelivered = true;
        });
    }
    // Done once after the loop, since `window` points into this array and erasing per window would
    // shift the rest each time.
    vadPending16k_.erase(vadPending16k_.begin(), vadPending16k_.begin() + offset);

    // No partial follows a final line from the same buffer. Otherwise 19 speech windows (9,728
    // samples) are the first to reach the minimum.
    if (finalDelivered || liveSpeech16k_.size() < kMinPartialSpeech) {
        return;
    }
    const dispatch::TimePoint now = dispatch::now();
    if (lastPartialEmitTime_ &&
        dispatch::seconds(now - *lastPartialEmitTime_) < kPartialIntervalSeconds) {
        return;
    }
    // Stamped before decoding and even if no text comes of it, so the interval limits how often
    // the recognizer is run, not just how often text is delivered.
    lastPartialEmitTime_ = now;
    std::string text =
        decodeSamples(recognizer, liveSpeech16k_.data(), liveSpeech16k_.size(), hint);
    // A partial that reads the same as the last one is not sent again.
    if (!text.empty() && text != lastPartialText_) {
        lastPartialText_ = text;
        deliver(std::move(text), false);
    }
}

// Called by stop() on the work queue, without stateLock_ held, as it takes the lock itself. It
// does not look at isRunning_, which is already false by then.
void SherpaOnnxASREngine::flushTrailingVADLocked() {
    const SherpaOnnxOfflineRecognizer* recognizer = nullptr;
    const SherpaOnnxVoiceActivityDetector* vad = nullptr;
    std::string locale;
    {
        std::lock_guard lock(stateLock_);
        recognizer = recognizer_.get();
        vad = vad_.get();
        locale = activeLocale_;
    }
    if (!recognizer || !vad) {
        return;
    }
    const std::string hint = SherpaPackAModelLocator::senseVoiceLanguageCode(locale);
    // Makes the detector close speech that is still open, so that it appears as a segment for
    // drainSegments().
    SherpaOnnxVoiceActivityDetectorFlush(vad);
    drainSegments(recognizer, vad, hint, [&](std::string text) { deliver(std::move(text), true); });
}

void SherpaOnnxASREngine::deliver(std::string text, bool isFinal) {
    dispatch::mainQueue()->async([weak = weak_from_this(), text = std::move(text), isFinal] {
        if (auto self = weak.lock(); self && self->onTranscript) {
            self->onTranscript(text, isFinal);
        }
    });
}

// Empty text stands for no samples, a failed decoding and nothing recognised alike; callers just
// skip it.
std::string SherpaOnnxASREngine::decodeSamples(const SherpaOnnxOfflineRecognizer* recognizer,
                                               const float* samples, std::size_t count,
                                               const std::string& languageHint) {
    if (count == 0) {
        return {};
    }
    try {  // an exception the library lets out is a failed decoding, never a crash
        return decodeUnguarded(recognizer, samples, count, languageHint);
    } catch (...) {
        return {};
    }
}

// Each decoding gets a stream of its own, so nothing carries over between segments or from a
// partial to its final line.
std::string SherpaOnnxASREngine::decodeUnguarded(const SherpaOnnxOfflineRecognizer* recognizer,
                                                 const float* samples, std::size_t count,
                                                 const std::string& languageHint) {
    sherpa::StreamPtr stream{SherpaOnnxCreateOfflineStream(recognizer)};
    if (!stream) {
        return {};
    }
    // Set before decoding and for this stream only. An empty hint leaves the recognizer's own
    // language in force.
    if (!languageHint.empty()) {
        SherpaOnnxOfflineStreamSetOption(stream.get(), "language", languageHint.c_str());
    }
    // The library counts samples in 32 bits, so a longer input is cut at 2,147,483,647 samples,
    // about 37 hours.
    const auto n =
        static_cast<int32_t>(std::min<std::size_t>(count, std::numeric_limits<int32_t>::max()));
    SherpaOnnxAcceptWaveformOffline(stream.get(), 16000, samples, n);
    SherpaOnnxDecodeOfflineStream(recognizer, stream.get());
    sherpa::RecognizerResultPtr result{SherpaOnnxGetOfflineStreamResult(stream.get())};
    if (!result || !result->text) {
        return {};
    }
    // The text belongs to `result`, which is freed on return; the returned string is built before
    // that.
    return SherpaPackAModelLocator::cleanTranscript(result->text);
}

Result<SherpaFileTranscriptionResult> SherpaOnnxASREngine::transcribeFile(
    const std::filesystem::path& url, const std::string& localeIdentifier) {
    const std::string hint = SherpaPackAModelLocator::senseVoiceLanguageCode(localeIdentifier);
    const SherpaOnnxOfflineRecognizer* recognizer = nullptr;
    const SherpaOnnxVoiceActivityDetector* vad = nullptr;
    // The first pass creates missing handles and the second picks up their pointers. "auto" is
    // enough for creation because the hint is given with each decoding.
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            std::lock_guard lock(stateLock_);
            recognizer = recognizer_.get();
            vad = vad_.get();
        }
        if (recognizer && vad) {
            break;
        }
        if (attempt == 0) {
            if (Status created = createHandles("auto"); !created) {
                return created.error();
            }
        }
    }
    if (!recognizer || !vad) {
        return sherpaasrerror::recognizerInitFailed();
    }

    // Started after the models are ready, so the times reported cover reading, resampling and
    // recognition but not loading.
    const auto start = std::chrono::steady_clock::now();
    auto loaded = AudioResampler16k::loadMono16kFloatSamples(url);
    if (!loaded) {
        return loaded.error();
    }
    const std::vector<float>& samples = loaded.value();
    // Clears what earlier audio left in the detector, so it cannot run into this file's first
    // segment.
    SherpaOnnxVoiceActivityDetectorReset(vad);

    std::vector<std::string> texts;
    std::optional<double> firstPartialMs;
    const auto collect = [&](std::string text) {
        if (!firstPartialMs) {
            firstPartialMs = millisecondsSince(start);
        }
        texts.push_back(std::move(text));
    };
    std::size_t offset = 0;
    for (; offset + kWindow <= samples.size(); offset += kWindow) {
        SherpaOnnxVoiceActivityDetectorAcceptWaveform(vad, samples.data() + offset, kWindow);
        drainSegments(recognizer, vad, hint, collect);
    }
    // The rest is padded with silence to a full window: of 1,200 samples, 1,024 go through the
    // loop, and the last 176 are followed by 336 zeros.
    if (offset < samples.size()) {
        std::vector<float> tail(kWindow, 0.0f);
        std::copy(samples.begin() + static_cast<std::ptrdiff_t>(offset), samples.end(),
                  tail.begin());
        SherpaOnnxVoiceActivityDetectorAcceptWaveform(vad, tail.data(), kWindow);
        drainSegments(recognizer, vad, hint, collect);
    }
    // Speech that runs up to the end of the file has no pause to close it, so without this its
    // segment would be lost.
    SherpaOnnxVoiceActivityDetectorFlush(vad);
    drainSegments(recognizer, vad, hint, collect);
    // When the segments yield no text, the whole clip is decoded once as a fallback, so quiet or
    // very short speech still has a chance. Any text found counts as one segment.
    if (texts.empty() && !samples.empty()) {
        if (std::string text = decodeSamples(recognizer, samples.data(), samples.size(), hint);
            !text.empty()) {
            collect(std::move(text));
        }
    }

    SherpaFileTranscriptionResult result;
    const std::string separator = joinsWithoutSpaces(localeIdentifier) ? "" : " ";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        result.text += (i == 0 ? "" : separator) + texts[i];
    }
    result.wallMs = millisecondsSince(start);
    // With no text at all, the first-text time equals the total time. The segment count covers
    // only segments that gave text.
    result.firstPartialMs = firstPartialMs.value_or(result.wallMs);
    result.segmentCount = static_cast<long>(texts.size());
    return result;
}

std::string SherpaOnnxASREngine::sherpaVersion() {
    return sherpa::sherpaVersion();
}

std::string SherpaOnnxASREngine::onnxruntimeVersion() {
    return sherpa::onnxruntimeVersion();
}

}  // namespace orvane

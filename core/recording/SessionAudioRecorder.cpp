/*
 * Records audio buffers into numbered chunk files on one serial queue and exports them. The
 * recording state is touched only by tasks on that queue, so it needs no lock, and queued calls
 * take effect in the order they were made. Buffers are copied on the caller's thread, then
 * converted if needed and written to the open chunk. An export seals that chunk, takes the list of
 * sealed ones and works on them outside the queue while recording goes on in a new chunk. A
 * failure stops writing but keeps the sealed audio and a description of the cause.
 */
#include "core/recording/SessionAudioRecorder.h"

#include <cmath>

#include "platform/audio/AudioError.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/Semaphore.h"
#include "platform/files/ExportFiles.h"
#include "platform/files/FolderClaim.h"
#include "platform/files/PrivateFiles.h"
#include "platform/text/Uuid.h"

namespace orvane {

namespace {

constexpr const char* kQueueLabel = "com.orvane.audio-recorder";
// Used both to name new folders and to find abandoned ones; after a change, folders left under the
// old prefix would no longer be found.
constexpr const char* kFolderPrefix = "orvane-audio-";
// Read and write for the owner only, since the chunks hold captured audio.
constexpr unsigned kPrivateFileMode = 0600;

audio::AudioFormat processingFormat() {
    return audio::AudioFormat{SessionAudioRecorder::kSampleRate, 1, audio::CommonFormat::float32,
                              false};
}

audio::AudioFileSettings wavFileSettings() {
    auto settings = audio::AudioFileSettings::wav16(SessionAudioRecorder::kSampleRate, 1);
    settings.permissions = kPrivateFileMode;
    return settings;
}

std::filesystem::path newSessionDirectory(const std::filesystem::path& parent) {
    auto made = files::createUniquePrivateDirectory(parent, kFolderPrefix);
    if (made) {
        return made.value();
    }
    // Not fatal: opening a chunk tries to create it again.
    return parent / (kFolderPrefix + Uuid::random().text());
}

// The encoder's own failures are the export's, naming the file the user chose.
Status asEncoderStatus(Status status, const std::filesystem::path& partial,
                       const std::filesystem::path& destination) {
    // An error already in the export domain passes through unchanged, so the "Audio export failed:
    // " prefix is not added twice.
    if (!status && status.error().domain != AudioExportError::kDomain) {
        return AudioExportError::exportSessionFailed(
            files::namingDestination(status.error(), destination, partial).description);
    }
    return status;
}

// Encodes the chunks straight into `partial` as M4A, with no merged copy in between.
Status encodeM4A(const std::vector<std::filesystem::path>& chunks,
                 const std::filesystem::path& partial, const std::filesystem::path& destination) {
    auto writer = audio::AudioFile::openForWriting(
        partial, audio::AudioFileSettings::m4a(SessionAudioRecorder::kSampleRate, 1));
    if (!writer) {
        if (writer.error().domain == audio::kAudioErrorDomain &&
            writer.error().code == static_cast<long>(audio::AudioErrorCode::encoderUnavailable)) {
            return AudioExportError::exportSessionFailed(
                "Could not initialize FFmpeg's AAC encoder.");
        }
        return asEncoderStatus(writer.error(), partial, destination);
    }
    auto& file = *writer.value();
    // Only the encoder's errors are wrapped here. A chunk that cannot be read comes out of
    // readRecordedChunks() with its own error and domain.
    const auto encode = [&](const audio::PcmBuffer& block) {
        return asEncoderStatus(file.write(block), partial, destination);
    };
    if (Status encoded =
            readRecordedChunks(chunks, SessionAudioRecorder::kMergeBlockFrames, encode);
        !encoded) {
        return encoded;
    }
    return asEncoderStatus(file.close(), partial, destination);
}

}  // namespace

std::shared_ptr<SessionAudioRecorder> SessionAudioRecorder::create() {
    std::error_code error;
    return createIn(std::filesystem::temp_directory_path(error));
}

std::shared_ptr<SessionAudioRecorder> SessionAudioRecorder::createIn(
    const std::filesystem::path& parent) {
    // The constructor is private, so std::make_shared cannot be used. It also claims the session
    // folder before the sweep below is posted, which keeps the sweep from taking the new folder
    // for an abandoned one.
    std::shared_ptr<SessionAudioRecorder> recorder(new SessionAudioRecorder(
        dispatch::SerialQueue::create(kQueueLabel, dispatch::Priority::utility),
        newSessionDirectory(parent)));
    // Recordings of earlier runs that were killed before they could clean up; a large one takes
    // a while to delete.
    dispatch::globalQueue(dispatch::Priority::utility)
        ->async(
            [parent = recorder->sessionDir_.parent_path()] { removeLeftoverRecordings(parent); });
    return recorder;
}

std::vector<std::filesystem::path> SessionAudioRecorder::removeLeftoverRecordings(
    const std::filesystem::path& parent) {
    return files::removeAbandonedFolders(parent, kFolderPrefix);
}

SessionAudioRecorder::SessionAudioRecorder(std::shared_ptr<dispatch::SerialQueue> queue,
                                           std::filesystem::path sessionDir)
    : queue_(std::move(queue)),
      sessionDir_(std::move(sessionDir)),
      processingFormat_(processingFormat()),
      wavFileSettings_(wavFileSettings()) {
    claimSessionDirectory();
}

SessionAudioRecorder::~SessionAudioRecorder() {
    // Posted tasks hold `this`, so they all run before the files go.
    queue_->sync([this] { cleanupOnQueue(); });
}

// Adds to the audio already kept, as the sealed chunks are not cleared. Called while recording, it
// seals the current chunk and goes on in the next. An earlier failure stays readable, though it no
// longer blocks writing.
void SessionAudioRecorder::beginRecording() {
    queue_->async([this] {
        isRecording_ = true;
        stoppedByFailure_ = false;
        openChunkOrStop();
    });
}

// Buffers appended before this call are still written, because their tasks are ahead of this one
// on the queue.
void SessionAudioRecorder::stopRecording() {
    queue_->async([this] {
        isRecording_ = false;
        if (Status sealed = sealChunk(); !sealed) {
            recordingFailed(sealed.error());
        }
    });
}

void SessionAudioRecorder::reset() {
    queue_->async([this] { resetOnQueue(); });
}

void SessionAudioRecorder::cleanup() {
    queue_->async([this] { cleanupOnQueue(); });
}

bool SessionAudioRecorder::cleanupAndWait(std::chrono::milliseconds timeout) {
    // Shared with the task: after a timeout this function has returned, but the task still runs
    // later and signals.
    auto done = std::make_shared<dispatch::Semaphore>();
    queue_->async([this, done] {
        cleanupOnQueue();
        done->signal();
    });
    return done->wait(timeout);
}

// The copy is made before returning because the write happens later on the queue. If no copy can
// be allocated, the buffer is dropped without recording a failure.
void SessionAudioRecorder::append(const audio::PcmBuffer& buffer) {
    if (buffer.frameLength() == 0) {
        return;
    }
    auto copy = buffer.copy();
    if (!copy) {
        return;
    }
    queue_->async([this, copy = std::move(copy)] { write(copy); });
}

// Waiting in line on the queue means that buffers appended earlier are already counted. 72000
// frames give 1.5 seconds.
double SessionAudioRecorder::recordedDurationSeconds() {
    std::int64_t frames = 0;
    queue_->sync([&] { frames = totalFramesWritten_; });
    return static_cast<double>(frames) / kSampleRate;
}

bool SessionAudioRecorder::hasAudio() {
    bool any = false;
    queue_->sync([&] { any = totalFramesWritten_ > 0; });
    return any;
}

std::optional<RecordingFailure> SessionAudioRecorder::recordingFailure() {
    std::optional<RecordingFailure> failure;
    queue_->sync([&] { failure = failure_; });
    return failure;
}

// Only the snapshot runs on the queue. The merge runs on the caller's thread, which it blocks,
// while new buffers go on being written.
Status SessionAudioRecorder::exportWAV(const std::filesystem::path& destination) {
    const auto chunks = snapshot();
    if (chunks.empty()) {
        return AudioExportError::noRecordedAudio();
    }
    return mergeRecordedChunks(chunks, destination, kMergeBlockFrames);
}

void SessionAudioRecorder::exportM4A(const std::filesystem::path& destination,
                                     std::function<void(Status)> completion,
                                     std::shared_ptr<dispatch::Queue> completionQueue) {
    if (!completionQueue) {
        completionQueue = dispatch::mainQueue();
    }
    // Completion is posted even when there is nothing to export, so this function never calls it
    // directly.
    auto finish = [completion = std::move(completion), completionQueue](Status status) {
        completionQueue->async([completion, status] {
            if (completion) {
                completion(status);
            }
        });
    };
    auto chunks = snapshot();
    if (chunks.empty()) {
        finish(AudioExportError::noRecordedAudio());
        return;
    }
    // The work below reads only sealed chunks, which the recorder no longer writes. The encoder
    // writes beside the destination, so the temporary folder never holds a second copy.
    dispatch::globalQueue(dispatch::Priority::userInitiated)
        ->async([chunks = std::move(chunks), destination, finish] {
            const auto partial = files::temporarySiblingPath(destination);
            Status status = encodeM4A(chunks, partial, destination);
            // The destination is touched only after encoding has succeeded and the file was
            // closed.
            status = status ? files::replaceWithCompleted(partial, destination) : status;
            if (!status) {
                files::removeQuietly(partial);
                status = files::namingDestination(status.error(), destination, partial);
            }
            finish(status);
        });
}

std::vector<std::filesystem::path> SessionAudioRecorder::snapshot() {
    std::vector<std::filesystem::path> chunks;
    queue_->sync([&] {
        // Read before sealing. The second test of stoppedByFailure_ below then catches a failed
        // seal, after which no new chunk may be opened.
        const bool goesOn = isRecording_ && !stoppedByFailure_;
        if (Status sealed = sealChunk(); !sealed) {
            recordingFailed(sealed.error());
        }
        // Taken after sealing, so the list includes the audio up to this moment. A chunk without
        // frames was deleted by the seal, so repeated exports add no empty files.
        chunks = sealedChunkURLs_;
        if (goesOn && !stoppedByFailure_) {
            openChunkOrStop();
        }
    });
    return chunks;
}

void SessionAudioRecorder::write(const std::shared_ptr<audio::PcmBuffer>& buffer) {
    if (!isRecording_ || stoppedByFailure_) {
        return;
    }
    if (!activeFile_) {
        openChunkOrStop();
        // Still no file means openChunkOrStop() has already noted the failure, so this buffer is
        // just dropped.
        if (!activeFile_) {
            return;
        }
    }
    auto toWrite = buffer->format() == processingFormat_ ? buffer : convert(buffer);
    if (!toWrite || toWrite->frameLength() == 0) {
        return;
    }
    // Kept to work out how many frames already counted are lost if the write fails.
    std::int64_t before = activeFile_->length();
    Status written = activeFile_->write(*toWrite);
    if (!written && written.error().domain == audio::kAudioErrorDomain &&
        written.error().code == static_cast<long>(audio::AudioErrorCode::fileTooLarge)) {
        // A chunk holds about 12 hours; the recording goes on in the next one.
        before = 0;
        // Opening seals the full chunk, which settles its own frame count and adds it to the
        // sealed list. That is why `before` starts at 0 for the new chunk, where the same buffer
        // is written again.
        written = openChunk();
        written = written ? activeFile_->write(*toWrite) : written;
    }
    if (!written) {
        // The writer holds samples back; those it could not write either are gone too.
        if (activeFile_) {
            // The total also covers earlier chunks, so only the difference is taken off. With
            // 150000 in total, 100000 before the write and 95200 left in this chunk, 4800 are lost
            // and 145200 remain.
            totalFramesWritten_ -= before - activeFile_->length();
        }
        recordingFailed(written.error());
        return;
    }
    totalFramesWritten_ += toWrite->frameLength();
}

// The flag is set first and the chunk sealed next, because sealing may lower the frame total from
// which the failure time is computed at the end. When a failed seal led here, no chunk is active
// any more and the second seal does nothing.
void SessionAudioRecorder::recordingFailed(const Error& cause) {
    stoppedByFailure_ = true;
    // What the chunk holds so far stays; a chunk that cannot even be completed is gone.
    (void)sealChunk();
    // The chunk files mean nothing to the user; the folder they are in is what is full or gone.
    // The writer's texts end in the system's reason ("...: No space left on device").
    std::string causeText = cause.description;
    // Cuts after the last ": ", so "Could not write chunk-3.wav: No space left on device." leaves
    // "No space left on device." A text without a colon is kept whole.
    if (const auto colon = causeText.rfind(": "); colon != std::string::npos) {
        causeText.erase(0, colon + 2);
    }
    std::string reason =
        "Could not write the recording in " + sessionDir_.parent_path().string() + ": " + causeText;
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) {
        reason.pop_back();  // it goes inside a sentence
    }
    // failureCount_ is not set back by reset() or cleanup(), so a later failure never repeats a
    // number an owner has already seen.
    failure_ = RecordingFailure{
        std::move(reason), static_cast<double>(totalFramesWritten_) / kSampleRate, ++failureCount_};
}

void SessionAudioRecorder::openChunkOrStop() {
    if (Status opened = openChunk(); !opened) {
        recordingFailed(opened.error());
    }
}

std::shared_ptr<audio::PcmBuffer> SessionAudioRecorder::convert(
    const std::shared_ptr<audio::PcmBuffer>& buffer) {
    // The converter is kept between buffers and made anew only when the input format changes. If
    // that fails, both fields are cleared so the next buffer tries again.
    if (!converter_ || converterInputFormat_ != buffer->format()) {
        auto made = audio::AudioConverter::create(buffer->format(), processingFormat_);
        if (!made) {
            converter_.reset();
            converterInputFormat_.reset();
            return nullptr;
        }
        converter_ = std::move(made).value();
        converterInputFormat_ = buffer->format();
    }
    // The lower bound of 1.0 avoids a division by zero. 1024 frames at 44100 Hz become 1114.6 at
    // 48000 Hz, rounded up to 1115, plus 64 spare frames: room for 1179.
    const double ratio = kSampleRate / std::max(buffer->format().sampleRate, 1.0);
    const double frames = std::ceil(ratio * buffer->frameLength()) + 64;
    // Checked while still a double, since casting a value too large for the integer type is
    // undefined.
    if (frames > static_cast<double>(UINT32_MAX)) {
        return nullptr;
    }
    auto output = audio::PcmBuffer::create(processingFormat_, static_cast<std::uint32_t>(frames));
    if (!output) {
        return nullptr;
    }
    // The input reports "no data now" after its one buffer, as the same converter goes on with the
    // next one.
    auto status =
        converter_->convert(*output, audio::giveOnce(buffer, audio::InputStatus::noDataNow));
    if (!status || output->frameLength() == 0) {
        return nullptr;
    }
    return output;
}

// The next chunk is opened even if sealing the last one failed, but the sealing error is still
// returned. openChunkOrStop() then stops the recording, and the new, empty chunk is removed.
Status SessionAudioRecorder::openChunk() {
    Status sealed = sealChunk();
    claimSessionDirectory();  // a failure shows up as a failed open
    auto url = sessionDir_ / ("chunk-" + std::to_string(chunkIndex_) + ".wav");
    // Counted up before the open, so a name that failed is not tried again.
    ++chunkIndex_;
    auto file = audio::AudioFile::openForWriting(url, wavFileSettings_);
    if (!file) {
        activeFile_.reset();
        activeChunkURL_.reset();
        return file.error();
    }
    activeFile_ = std::move(file).value();
    activeChunkURL_ = url;
    return sealed;
}

// Closes the active chunk and lists it for export if it holds frames. Does nothing when no chunk
// is active, so it may be called repeatedly.
Status SessionAudioRecorder::sealChunk() {
    if (!activeChunkURL_) {
        activeFile_.reset();
        return success();
    }
    // Closing may fail to write samples the file still held back, so the length is read on both
    // sides of it. If 4800 were counted and 4000 kept, the total drops by 800.
    const std::int64_t counted = activeFile_ ? activeFile_->length() : 0;
    Status closed = activeFile_ ? activeFile_->close() : success();
    // What reached the file: all of it, unless completing it failed.
    const std::int64_t kept = activeFile_ ? activeFile_->length() : 0;
    activeFile_.reset();
    totalFramesWritten_ -= counted - kept;
    const auto url = *activeChunkURL_;
    activeChunkURL_.reset();
    if (kept > 0) {
        sealedChunkURLs_.push_back(url);
    } else {
        files::removeQuietly(url);
    }
    return closed;
}

// Sealing puts the open chunk on the list, so the loop deletes it with the others. The files must
// go before chunkIndex_ returns to 0, because the next chunk takes the name "chunk-0.wav" again.
void SessionAudioRecorder::resetOnQueue() {
    (void)sealChunk();  // its audio is deleted anyway
    for (const auto& chunk : sealedChunkURLs_) {
        files::removeQuietly(chunk);
    }
    sealedChunkURLs_.clear();
    chunkIndex_ = 0;
    totalFramesWritten_ = 0;
    failure_.reset();
    stoppedByFailure_ = false;
    // isRecording_ stays set through a failure, which is what lets a reset start a stopped
    // recording again.
    if (isRecording_) {
        openChunkOrStop();
    }
}

// The open chunk is dropped without sealing because the whole folder is deleted. The path itself
// is kept, and the next openChunk() creates and claims the folder again.
void SessionAudioRecorder::cleanupOnQueue() {
    isRecording_ = false;
    activeFile_.reset();
    activeChunkURL_.reset();
    sealedChunkURLs_.clear();
    totalFramesWritten_ = 0;
    failure_.reset();
    stoppedByFailure_ = false;
    claim_.removeFolder();
    std::error_code ignored;
    std::filesystem::remove_all(sessionDir_, ignored);  // also when it could not be claimed
}

void SessionAudioRecorder::claimSessionDirectory() {
    std::error_code error;
    // A held claim is not enough: the folder may have been deleted meanwhile, and then it has to
    // be made and claimed anew. If the claim fails, claim_ keeps its old value.
    if (claim_.held() && std::filesystem::exists(sessionDir_, error)) {
        return;
    }
    auto claimed = files::FolderClaim::claim(sessionDir_);
    if (claimed) {
        claim_ = std::move(claimed).value();
    }
}

}  // namespace orvane

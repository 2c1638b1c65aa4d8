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
constexpr const char* kFolderPrefix = "orvane-audio-";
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

std::filesystem::path newSessionDirectory() {
    std::error_code error;
    const auto temporary = std::filesystem::temp_directory_path(error);
    auto made = files::createUniquePrivateDirectory(temporary, kFolderPrefix);
    if (made) {
        return made.value();
    }
    // Not fatal: opening a chunk tries to create it again.
    return temporary / (kFolderPrefix + Uuid::random().text());
}

// Reads every chunk, in order, in blocks of kMergeBlockFrames and hands each block to `write`.
// A chunk that cannot be read fails with its file error.
Status readChunks(const std::vector<std::filesystem::path>& chunks,
                  const std::function<Status(const audio::PcmBuffer&)>& write) {
    auto buffer =
        audio::PcmBuffer::create(processingFormat(), SessionAudioRecorder::kMergeBlockFrames);
    if (!buffer) {
        return AudioExportError::exportSessionFailed("Failed to allocate PCM buffer.");
    }
    for (const auto& chunk : chunks) {
        auto reader = audio::AudioFile::openForReading(chunk);
        if (!reader) {
            return reader.error();
        }
        while (reader.value()->framePosition() < reader.value()->length()) {
            buffer->setFrameLength(0);
            if (Status read = reader.value()->read(*buffer); !read) {
                return read;
            }
            if (buffer->frameLength() == 0) {
                break;
            }
            if (Status written = write(*buffer); !written) {
                return written;
            }
        }
    }
    return success();
}

Status mergeInto(const std::vector<std::filesystem::path>& chunks,
                 const std::filesystem::path& partial) {
    if (chunks.size() == 1) {
        return files::copyFileContents(chunks.front(), partial);
    }
    auto writer = audio::AudioFile::openForWriting(
        partial, audio::AudioFileSettings::wav16(SessionAudioRecorder::kSampleRate, 1));
    if (!writer) {
        return writer.error();
    }
    auto& file = *writer.value();
    if (Status merged = readChunks(chunks, [&](const auto& block) { return file.write(block); });
        !merged) {
        return merged;
    }
    return file.close();
}

// The encoder's own failures are the export's.
Status asEncoderStatus(Status status) {
    if (!status && status.error().domain != AudioExportError::kDomain) {
        return AudioExportError::exportSessionFailed(status.error().description);
    }
    return status;
}

// Encodes the chunks straight into `partial` as M4A, with no merged copy in between.
Status encodeM4A(const std::vector<std::filesystem::path>& chunks,
                 const std::filesystem::path& partial) {
    auto writer = audio::AudioFile::openForWriting(
        partial, audio::AudioFileSettings::m4a(SessionAudioRecorder::kSampleRate, 1));
    if (!writer) {
        if (writer.error().domain == audio::kAudioErrorDomain &&
            writer.error().code == static_cast<long>(audio::AudioErrorCode::encoderUnavailable)) {
            return AudioExportError::exportSessionFailed(
                "Could not initialize FFmpeg's AAC encoder.");
        }
        return AudioExportError::exportSessionFailed(writer.error().description);
    }
    auto& file = *writer.value();
    if (Status encoded = readChunks(
            chunks, [&](const auto& block) { return asEncoderStatus(file.write(block)); });
        !encoded) {
        return encoded;
    }
    return asEncoderStatus(file.close());
}

}  // namespace

Status mergeRecordedChunks(const std::vector<std::filesystem::path>& chunks,
                           const std::filesystem::path& destination) {
    const auto partial = files::temporarySiblingPath(destination);
    if (Status merged = mergeInto(chunks, partial); !merged) {
        files::removeQuietly(partial);
        return merged;
    }
    return files::replaceWithCompleted(partial, destination);
}

std::shared_ptr<SessionAudioRecorder> SessionAudioRecorder::create() {
    std::shared_ptr<SessionAudioRecorder> recorder(new SessionAudioRecorder(
        dispatch::SerialQueue::create(kQueueLabel, dispatch::Priority::utility),
        newSessionDirectory()));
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

void SessionAudioRecorder::beginRecording() {
    queue_->async([this] {
        isRecording_ = true;
        openChunk();
    });
}

void SessionAudioRecorder::stopRecording() {
    queue_->async([this] {
        isRecording_ = false;
        sealChunk();
    });
}

void SessionAudioRecorder::reset() {
    queue_->async([this] { resetOnQueue(); });
}

void SessionAudioRecorder::cleanup() {
    queue_->async([this] { cleanupOnQueue(); });
}

bool SessionAudioRecorder::cleanupAndWait(std::chrono::milliseconds timeout) {
    auto done = std::make_shared<dispatch::Semaphore>();
    queue_->async([this, done] {
        cleanupOnQueue();
        done->signal();
    });
    return done->wait(timeout);
}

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

Status SessionAudioRecorder::exportWAV(const std::filesystem::path& destination) {
    const auto chunks = snapshot();
    if (chunks.empty()) {
        return AudioExportError::noRecordedAudio();
    }
    return mergeRecordedChunks(chunks, destination);
}

void SessionAudioRecorder::exportM4A(const std::filesystem::path& destination,
                                     std::function<void(Status)> completion,
                                     std::shared_ptr<dispatch::Queue> completionQueue) {
    if (!completionQueue) {
        completionQueue = dispatch::mainQueue();
    }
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
            Status status = encodeM4A(chunks, partial);
            status = status ? files::replaceWithCompleted(partial, destination) : status;
            if (!status) {
                files::removeQuietly(partial);
            }
            finish(status);
        });
}

std::vector<std::filesystem::path> SessionAudioRecorder::snapshot() {
    std::vector<std::filesystem::path> chunks;
    queue_->sync([&] {
        const bool wasRecording = isRecording_;
        sealChunk();
        chunks = sealedChunkURLs_;
        if (wasRecording) {
            openChunk();
        }
    });
    return chunks;
}

void SessionAudioRecorder::write(const std::shared_ptr<audio::PcmBuffer>& buffer) {
    if (!isRecording_) {
        return;
    }
    if (!activeFile_) {
        openChunk();
        if (!activeFile_) {
            return;
        }
    }
    auto toWrite = buffer->format() == processingFormat_ ? buffer : convert(buffer);
    if (!toWrite || toWrite->frameLength() == 0) {
        return;
    }
    if (activeFile_->write(*toWrite)) {
        totalFramesWritten_ += toWrite->frameLength();
    }
}

std::shared_ptr<audio::PcmBuffer> SessionAudioRecorder::convert(
    const std::shared_ptr<audio::PcmBuffer>& buffer) {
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
    const double ratio = kSampleRate / std::max(buffer->format().sampleRate, 1.0);
    const double frames = std::ceil(ratio * buffer->frameLength()) + 64;
    if (frames > static_cast<double>(UINT32_MAX)) {
        return nullptr;
    }
    auto output = audio::PcmBuffer::create(processingFormat_, static_cast<std::uint32_t>(frames));
    if (!output) {
        return nullptr;
    }
    auto status =
        converter_->convert(*output, audio::giveOnce(buffer, audio::InputStatus::noDataNow));
    if (!status || output->frameLength() == 0) {
        return nullptr;
    }
    return output;
}

void SessionAudioRecorder::openChunk() {
    sealChunk();
    claimSessionDirectory();  // a failure shows up as a failed open
    auto url = sessionDir_ / ("chunk-" + std::to_string(chunkIndex_) + ".wav");
    ++chunkIndex_;
    auto file = audio::AudioFile::openForWriting(url, wavFileSettings_);
    if (!file) {
        activeFile_.reset();
        activeChunkURL_.reset();
        return;
    }
    activeFile_ = std::move(file).value();
    activeChunkURL_ = url;
}

void SessionAudioRecorder::sealChunk() {
    if (!activeChunkURL_) {
        activeFile_.reset();
        return;
    }
    const std::int64_t length = activeFile_ ? activeFile_->length() : 0;
    const bool closed = activeFile_ ? activeFile_->close().ok() : false;
    activeFile_.reset();
    const auto url = *activeChunkURL_;
    activeChunkURL_.reset();
    if (length > 0 && closed) {
        sealedChunkURLs_.push_back(url);
    } else {
        files::removeQuietly(url);
    }
}

void SessionAudioRecorder::resetOnQueue() {
    sealChunk();
    for (const auto& chunk : sealedChunkURLs_) {
        files::removeQuietly(chunk);
    }
    sealedChunkURLs_.clear();
    chunkIndex_ = 0;
    totalFramesWritten_ = 0;
    if (isRecording_) {
        openChunk();
    }
}

void SessionAudioRecorder::cleanupOnQueue() {
    isRecording_ = false;
    activeFile_.reset();
    activeChunkURL_.reset();
    sealedChunkURLs_.clear();
    totalFramesWritten_ = 0;
    claim_.removeFolder();
    std::error_code ignored;
    std::filesystem::remove_all(sessionDir_, ignored);  // also when it could not be claimed
}

void SessionAudioRecorder::claimSessionDirectory() {
    std::error_code error;
    if (claim_.held() && std::filesystem::exists(sessionDir_, error)) {
        return;
    }
    auto claimed = files::FolderClaim::claim(sessionDir_);
    if (claimed) {
        claim_ = std::move(claimed).value();
    }
}

}  // namespace orvane

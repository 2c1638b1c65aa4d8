#pragma once
// Keeps a session's captured system audio as 48 kHz mono 16-bit WAV chunk files ("chunk-<n>.wav")
// in a private folder of its own under the temporary folder, and exports it as one WAV or M4A.
//
// Threads: every member may be called from any thread, except that recordedDurationSeconds(),
// hasAudio(), the exports and cleanupAndWait() wait for the recorder's queue
// ("com.orvane.audio-recorder") and must not be called from it. append() is meant for the audio
// thread: it only copies the buffer and posts it. Queries see every append made before them.
// The owner keeps the recorder in a std::shared_ptr; destruction waits for work already posted
// and then cleans up, deleting the folder.
//
//   auto recorder = SessionAudioRecorder::create();
//   recorder->beginRecording();
//   tap->onBuffer = [weak = std::weak_ptr(recorder)](auto& buffer) {
//       if (auto r = weak.lock()) r->append(buffer);
//   };
//   ...
//   Status saved = recorder->exportWAV("/home/me/meeting.wav");

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/recording/AudioExportError.h"
#include "core/recording/RecordedChunks.h"
#include "core/recording/RecordingFailure.h"
#include "platform/audio/AudioConverter.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/base/Result.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/files/FolderClaim.h"

namespace orvane {

class SessionAudioRecorder {
  public:
    // The caller owns the recorder. The session folder is created at once (a failure is not
    // fatal: opening a chunk tries again) and claimed for as long as the recorder keeps it.
    // Recordings that killed processes left in the temporary folder are removed in the
    // background.
    static std::shared_ptr<SessionAudioRecorder> create();
    // The same with the session folder in `parent` instead of the temporary folder.
    static std::shared_ptr<SessionAudioRecorder> createIn(const std::filesystem::path& parent);
    // Removes the session folders in `parent` that are this user's and that no living recorder
    // claims; other users' folders and those of running recorders stay. Returns the folders
    // removed. Any thread.
    static std::vector<std::filesystem::path> removeLeftoverRecordings(
        const std::filesystem::path& parent);
    ~SessionAudioRecorder();
    SessionAudioRecorder(const SessionAudioRecorder&) = delete;
    SessionAudioRecorder& operator=(const SessionAudioRecorder&) = delete;

    void beginRecording();
    void stopRecording();
    // Deletes the recorded audio; recording, if on, goes on into a new "chunk-0.wav".
    void reset();
    // Stops recording and deletes the session folder with everything in it; the recorder can
    // record again afterwards.
    void cleanup();
    // The same, waiting at most `timeout` for it to finish. Returns whether it finished.
    bool cleanupAndWait(std::chrono::milliseconds timeout);

    // Records one buffer of float audio in any format (converted to 48 kHz mono). Empty buffers
    // and buffers arriving while not recording are dropped. The caller may reuse the buffer as
    // soon as this returns.
    void append(const audio::PcmBuffer& buffer);

    double recordedDurationSeconds();
    bool hasAudio();
    // The last time recording stopped on its own since the recorded audio began (reset() and
    // cleanup() forget it): a chunk that could not be created, written or completed. Recording
    // then stays stopped until the next beginRecording() or reset(); what was written before is
    // kept, so the audio is only incomplete.
    std::optional<RecordingFailure> recordingFailure();

    // Writes all audio recorded so far as one 16-bit WAV to `destination`, replacing a file there
    // only once the new one is complete. Recording, if on, goes on into the next chunk. Fails with
    // AudioExportError::noRecordedAudio() when there is nothing, or with the file error naming
    // the destination.
    Status exportWAV(const std::filesystem::path& destination);
    // The same as AAC in MPEG-4, encoded on a background queue. `completion` gets the outcome on
    // `completionQueue`, or on the main queue when none is given.
    void exportM4A(const std::filesystem::path& destination, std::function<void(Status)> completion,
                   std::shared_ptr<dispatch::Queue> completionQueue = nullptr);

    const std::filesystem::path& sessionDirectory() const { return sessionDir_; }

    static constexpr double kSampleRate = 48000;
    static constexpr std::uint32_t kMergeBlockFrames = 65536;

  private:
    SessionAudioRecorder(std::shared_ptr<dispatch::SerialQueue> queue,
                         std::filesystem::path sessionDir);

    // On the queue.
    void write(const std::shared_ptr<audio::PcmBuffer>& buffer);
    std::shared_ptr<audio::PcmBuffer> convert(const std::shared_ptr<audio::PcmBuffer>& buffer);
    // Both give the file error that stops the recording, or success.
    Status openChunk();
    Status sealChunk();
    // Recording stops until it begins again, keeping what it wrote; remembered for the owner.
    void recordingFailed(const Error& cause);
    // Opens the next chunk while recording, or stops recording when that fails.
    void openChunkOrStop();
    void cleanupOnQueue();
    void resetOnQueue();
    // (Re)creates the session folder when it is gone and claims it.
    void claimSessionDirectory();

    // Seals the current chunk and returns every sealed chunk, synchronously on the queue.
    std::vector<std::filesystem::path> snapshot();

    std::shared_ptr<dispatch::SerialQueue> queue_;
    const std::filesystem::path sessionDir_;
    const audio::AudioFormat processingFormat_;
    const audio::AudioFileSettings wavFileSettings_;

    files::FolderClaim claim_;
    std::unique_ptr<audio::AudioFile> activeFile_;
    std::optional<std::filesystem::path> activeChunkURL_;
    std::vector<std::filesystem::path> sealedChunkURLs_;
    int chunkIndex_ = 0;
    bool isRecording_ = false;
    // Recording stopped on a failure; buffers are dropped until it begins again.
    bool stoppedByFailure_ = false;
    std::optional<RecordingFailure> failure_;
    std::uint64_t failureCount_ = 0;
    std::unique_ptr<audio::AudioConverter> converter_;
    std::optional<audio::AudioFormat> converterInputFormat_;
    std::int64_t totalFramesWritten_ = 0;
};

}  // namespace orvane

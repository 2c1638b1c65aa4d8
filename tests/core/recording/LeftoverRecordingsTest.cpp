#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/recording/SessionAudioRecorder.h"
#include "platform/files/FolderClaim.h"
#include "platform/text/Uuid.h"
#include "tests/support/BecomesTrue.h"
#include "tests/support/TemporaryFolder.h"

using namespace orvane;
namespace fs = std::filesystem;

namespace {

// A separate process recording into a session folder under `temporary` until it is killed.
class RecordingChild {
  public:
    explicit RecordingChild(const fs::path& temporary) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::string program = ORVANE_RECORDING_CHILD, folder = temporary.string();
        char* argv[] = {program.data(), folder.data(), nullptr};
        if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The child prints its folder once it holds audio.
        std::string line;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && ::poll(&ready, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 &&
               c != '\n') {
            line += c;
        }
        ::close(fds[0]);
        folder_ = line;
    }
    RecordingChild(const RecordingChild&) = delete;
    RecordingChild& operator=(const RecordingChild&) = delete;
    ~RecordingChild() { killHard(); }

    const fs::path& folder() const { return folder_; }

    // SIGKILL: no clean-up of any kind runs.
    void killHard() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    fs::path folder_;
};

// A session folder with a chunk that a claimant made and let go of, as a killed one would.
fs::path abandonedFolder(const fs::path& path) {
    auto claim = files::FolderClaim::claim(path);
    EXPECT_TRUE(claim.ok());
    std::ofstream(path / "chunk-0.wav") << "audio";
    return path;
}

}  // namespace

TEST(LeftoverRecordings, aKilledRecordersFolderGoesAndLiveOrForeignOnesStay) {
    orvane::testing::TemporaryFolder temporary;
    RecordingChild killed(temporary.path());
    ASSERT_TRUE(fs::exists(killed.folder() / "chunk-0.wav")) << killed.folder();
    killed.killHard();
    ASSERT_TRUE(fs::exists(killed.folder()));  // nothing of its own removed it

    // Another user's folder, one named unlike ours, and one without an owner file.
    const fs::path foreign = abandonedFolder(temporary / ("orvane-audio-" + Uuid::random().text()));
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        for (const auto& path : {foreign, foreign / ".owner", foreign / "chunk-0.wav"}) {
            ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0) << path;  // nobody
        }
    }
    const fs::path otherName = abandonedFolder(temporary / "orvane-audio-notes");
    const fs::path unowned = temporary / ("orvane-audio-" + Uuid::random().text());
    fs::create_directory(unowned);

    // The next recorder to start removes the killed one's folder in the background.
    RecordingChild running(temporary.path());
    ASSERT_FALSE(running.folder().empty());
    EXPECT_TRUE(orvane::testing::becomesTrue([&] { return !fs::exists(killed.folder()); },
                                             std::chrono::seconds(20)));

    EXPECT_TRUE(SessionAudioRecorder::removeLeftoverRecordings(temporary.path()).empty());
    EXPECT_TRUE(fs::exists(running.folder() / "chunk-0.wav"));  // its recorder still runs
    running.killHard();
    EXPECT_EQ(SessionAudioRecorder::removeLeftoverRecordings(temporary.path()),
              std::vector<fs::path>{running.folder()});

    EXPECT_TRUE(fs::exists(otherName / "chunk-0.wav"));
    EXPECT_TRUE(fs::exists(unowned));
    if (!asRoot) {
        GTEST_SKIP() << "another user's folder needs root to make";
    }
    EXPECT_TRUE(fs::exists(foreign / "chunk-0.wav"));
}

TEST(LeftoverRecordings, aRecorderClaimsItsFolderAgainWhenItRecordsAfterCleanUp) {
    // Clean-up deletes the folder and lets go of it; recording again makes it anew, and it must
    // not look abandoned to the next program that starts.
    auto recorder = SessionAudioRecorder::create();
    const fs::path mine = recorder->sessionDirectory();
    ASSERT_TRUE(recorder->cleanupAndWait(std::chrono::seconds(10)));
    ASSERT_FALSE(fs::exists(mine));
    recorder->beginRecording();
    auto buffer = audio::PcmBuffer::create(
        {SessionAudioRecorder::kSampleRate, 1, audio::CommonFormat::float32, false}, 480);
    buffer->setFrameLength(480);
    recorder->append(*buffer);
    ASSERT_TRUE(recorder->hasAudio());
    for (const auto& removed : SessionAudioRecorder::removeLeftoverRecordings(mine.parent_path())) {
        EXPECT_NE(removed, mine);
    }
    EXPECT_TRUE(fs::exists(mine / "chunk-0.wav"));
    EXPECT_TRUE(fs::exists(mine / ".owner"));  // what finds it should this process be killed
}

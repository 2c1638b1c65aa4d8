#pragma once
// One running copy of the application per user session. The first launch holds a lock in
// $XDG_RUNTIME_DIR/orvane (a private folder) and listens on a local socket beside it; a later
// launch finds the lock held, asks the running copy over the socket to show itself, and exits.
// The lock goes with its holder however it ends, and a socket left by a copy that died is
// replaced by the next holder.
//
// Main thread only. claim() runs before the QApplication exists.

#include <QObject>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/files/InstanceLock.h"

class QLocalServer;

namespace orvane::shell {

// $XDG_RUNTIME_DIR/orvane; without XDG_RUNTIME_DIR, orvane-<uid> in the temporary folder.
std::filesystem::path runningCopyFolder();

class RunningCopy final : public QObject {
    Q_OBJECT

  public:
    enum class Outcome {
        first,        // this process is the running copy: listen with a RunningCopy, then run
        shownOther,   // another copy runs and was asked to show itself: exit
        noAnswer,     // another copy holds the lock and did not answer in time
        unavailable,  // the folder cannot be used: run without the one-copy rule
    };
    struct Claim {
        Outcome outcome = Outcome::unavailable;
        std::string problem;  // for noAnswer and unavailable
        files::InstanceLock lock;
    };

    // Takes the lock, or asks the holder to show itself. While the holder does not answer
    // (starting, or quitting) the lock is tried again, for at most `patience` and while
    // `giveUp` (when given) says no; giving up is noAnswer.
    static Claim claim(const std::filesystem::path& folder,
                       std::chrono::milliseconds patience = std::chrono::seconds(5),
                       const std::function<bool()>& giveUp = {});

    // Listens in `folder` for later launches while the caller holds the claim's lock; `show`
    // runs on the main thread for each one.
    RunningCopy(const std::filesystem::path& folder, std::function<void()> show,
                QObject* parent = nullptr);
    ~RunningCopy() override;

    bool listening() const;

  private:
    void accept();

    std::function<void()> show_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace orvane::shell

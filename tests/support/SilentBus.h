#pragma once
// A Unix socket that accepts every connection and never says a word: a session bus, sound
// server or display server that hangs.
// Point DBUS_SESSION_BUS_ADDRESS of a child process at address(). Test threads only;
// header-only.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/TemporaryFolder.h"

namespace orvane::testing {

class SilentBus {
  public:
    SilentBus() : folder_("orvane-silent-bus") { listen((folder_ / "bus").string()); }
    // At a path of the test's choosing (an X display's socket, say), removed again at the end.
    explicit SilentBus(const std::filesystem::path& socket) : folder_("orvane-silent-bus") {
        if (!std::filesystem::exists(socket)) {
            listen(socket.string());
            removeAtEnd_ = listening();
        }
    }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;
    ~SilentBus() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (removeAtEnd_) {
            ::unlink(path_.c_str());
        }
    }

    bool listening() const { return !path_.empty(); }
    std::string address() const { return "unix:path=" + path_; }
    // The socket itself, for services addressed by path (PULSE_SERVER=unix:<path>).
    const std::string& path() const { return path_; }
    const TemporaryFolder& folder() const { return folder_; }

  private:
    void listen(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The kernel completes connections into the backlog; nothing ever reads or answers.
        if (fd_ < 0 ||
            ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 64) != 0) {
            path_.clear();
            return;
        }
        path_ = path;
    }

    TemporaryFolder folder_;
    std::string path_;
    int fd_ = -1;
    bool removeAtEnd_ = false;
};

}  // namespace orvane::testing

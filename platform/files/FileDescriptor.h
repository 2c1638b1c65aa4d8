#pragma once
// Owns one file descriptor, closed with its owner. Movable; not synchronised.

#include <unistd.h>

#include <utility>

namespace orvane::files {

class FileDescriptor {
  public:
    FileDescriptor() = default;  // owns nothing
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~FileDescriptor() { close(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, so a failed close (a late write error on some file systems) is seen.
    int close() {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }

  private:
    int fd_ = -1;
};

}  // namespace orvane::files

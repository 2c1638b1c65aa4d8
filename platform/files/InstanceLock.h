#pragma once
// A lock that one process of this user holds at a time, on a file in a private folder. The
// kernel drops it however the holder ends, so a copy that was killed never blocks the next.
// Not synchronised; any thread.

#include <filesystem>
#include <utility>

#include "platform/base/Result.h"
#include "platform/files/FileDescriptor.h"

namespace orvane::files {

class InstanceLock {
  public:
    InstanceLock() = default;  // holds nothing

    // Makes `folder` private (as ensurePrivateDirectory) and tries, without waiting, to take
    // the lock on the file `name` in it. An empty lock means another process holds it; an error
    // means the folder or the file cannot be used (a link in its place, another user's folder).
    static Result<InstanceLock> tryAcquire(const std::filesystem::path& folder,
                                           const std::filesystem::path& name);

    bool held() const { return fd_.valid(); }

  private:
    explicit InstanceLock(FileDescriptor fd) : fd_(std::move(fd)) {}
    FileDescriptor fd_;
};

}  // namespace orvane::files

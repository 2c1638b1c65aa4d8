#pragma once
// Private working folders that say whether their owner still lives, so that a folder left by a
// process that was killed (or lost its power) can be found and removed by the next one. The owner
// holds an flock on a file ".owner" inside the folder; the kernel drops it however the process
// ends, so no process id (which the system may hand out again) is involved.
//
//   auto folder = files::createUniquePrivateDirectory(temp, "orvane-audio-");
//   auto claim = files::FolderClaim::claim(folder.value());    // held until released
//   ...
//   files::removeAbandonedFolders(temp, "orvane-audio-");      // another process, later
//
// Threads: a claim is not synchronised; removeAbandonedFolders may run on any thread.

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace orvane::files {

class FolderClaim {
  public:
    FolderClaim() = default;  // holds nothing
    FolderClaim(FolderClaim&& other) noexcept;
    FolderClaim& operator=(FolderClaim&& other) noexcept;
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;
    ~FolderClaim();

    // Makes `folder` private (as ensurePrivateDirectory) and claims it for this claim's
    // lifetime. Fails with the folder's error, or when its owner file cannot be made.
    static Result<FolderClaim> claim(const std::filesystem::path& folder);

    bool held() const { return fd_ >= 0; }
    // Drops the claim; the folder is then free for removeAbandonedFolders.
    void release();
    // Removes the claimed folder with everything in it, and only then drops the claim, so the
    // folder never looks abandoned while it goes. Failures are ignored.
    void removeFolder();

  private:
    FolderClaim(int fd, std::filesystem::path folder) : fd_(fd), folder_(std::move(folder)) {}
    int fd_ = -1;
    std::filesystem::path folder_;
};

// Removes every folder in `parent` named `prefix` followed by an upper-case UUID that belongs to
// this user and whose claim is not held: its owner ended without removing it. Left alone: other
// users' folders, claimed ones, links, and folders without an owner file (being made, or not made
// by a claimant). Returns the folders removed; failures only leave a folder in place.
std::vector<std::filesystem::path> removeAbandonedFolders(const std::filesystem::path& parent,
                                                          std::string_view prefix);

}  // namespace orvane::files

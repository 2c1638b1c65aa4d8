#pragma once
// A fresh, empty folder under the system's temporary folder, removed with everything in it
// when the owner goes. Test threads only.

#include <filesystem>
#include <string_view>

namespace orvane::testing {

class TemporaryFolder {
  public:
    // `prefix` names the folder to make leftovers easy to trace; the test fails when the
    // folder cannot be made.
    explicit TemporaryFolder(std::string_view prefix = "orvane-test");
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& child) const {
        return path_ / child;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace orvane::testing

#pragma once
// JsonFileStore: the preferences as one JSON file, by default
// $XDG_CONFIG_HOME/orvane/preferences.json (~/.config/orvane/preferences.json when the variable
// is unset, empty or relative). Any thread. Every change is written through at once, atomically,
// to a 0600 file in a 0700 folder.
//
// The file is one JSON object from key to value: booleans, integers and texts as themselves,
// doubles as JSON numbers with a fraction or exponent, bytes as {"base64": "..."}.
//
// A value of a form the store does not know (null, an array, another object) is kept as it
// stands and written back unchanged, but reads as absent; storing the key replaces it.
//
// A file that cannot be read or understood, is not a regular file or is larger than
// kMaxFileBytes is never overwritten: it is renamed beside itself with a ".corrupt-<UTC time>"
// suffix, one message goes to standard error, problem() says where it was kept, and the store
// starts empty. When even the rename fails, the store keeps its changes in memory only and
// every change returns the reason.
//
// A change that cannot be written (a full disk, a folder made read-only) returns the reason
// and sets problem(); the next change that is written clears it.
//
// A folder that cannot be made private (another user's, a file in its place) is only read: the
// file's values are used, nothing there is written or moved, one message goes to standard
// error, and every change stays in memory and returns the reason.

#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/defaults/MemoryStore.h"
#include "platform/dispatch/CallbackHolder.h"

namespace orvane::defaults {

class JsonFileStore : public MemoryStore {
  public:
    // A preferences file past this size is set aside unread: the program's own never comes near.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // Values of forms the store does not know, by key, as their JSON text.
    using Foreign = std::map<std::string, std::string, std::less<>>;
    struct Contents {
        Values values;
        Foreign foreign;
        bool operator==(const Contents&) const = default;
    };

    // The default location, as this process's environment gives it.
    static Result<std::filesystem::path> defaultPath();

    // Opens the store at defaultPath().
    JsonFileStore();
    // Opens the store kept in `file`; its folder is created private when missing.
    explicit JsonFileStore(std::filesystem::path file);

    const std::filesystem::path& path() const { return file_; }

    // The file's text form of `values` (and of `foreign` keys that `values` lacks), and back;
    // exposed for tests of the format.
    static std::string encode(const Values& values, const Foreign& foreign = {});
    static Result<Contents> decode(std::string_view text);

    std::optional<std::string> problem() const override;
    void setProblemListener(std::function<void()> listener) override;

  protected:
    Status didChange(const Values& values) override;

  private:
    struct Opened;
    explicit JsonFileStore(Opened opened);
    static Opened open(Result<std::filesystem::path> file);

    void setProblem(std::optional<std::string> problem);

    std::filesystem::path file_;
    // Set when the file must not be written: the reason every change reports.
    std::optional<Error> unwritable_;
    // Kept from the file until the program stores the key; only didChange() touches it.
    Foreign foreign_;
    mutable std::mutex problemMutex_;
    std::optional<std::string> problem_;
    // The problem of the last failed write, which the next written change takes away.
    bool writeFailed_ = false;
    dispatch::CallbackHolder<void()> problemListener_;
};

}  // namespace orvane::defaults

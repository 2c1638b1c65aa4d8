#pragma once
// JsonFileStore: the preferences as one JSON file, by default
// $XDG_CONFIG_HOME/orvane/preferences.json (~/.config/orvane/preferences.json when the variable
// is unset, empty or relative). Any thread. Every change is written through at once, atomically,
// to a 0600 file in a 0700 folder.
//
// The file is one JSON object from key to value: booleans, integers and texts as themselves,
// doubles as JSON numbers with a fraction or exponent, bytes as {"base64": "..."}.
//
// A file that cannot be read or understood is never overwritten: it is renamed beside itself
// with a ".corrupt-<UTC time>" suffix, one message goes to standard error, and the store starts
// empty. When even the rename fails, the store keeps its changes in memory only and every
// change returns the reason.
//
// A folder that cannot be made private (another user's, a file in its place) is only read: the
// file's values are used, nothing there is written or moved, one message goes to standard
// error, and every change stays in memory and returns the reason.

#include <filesystem>
#include <optional>

#include "platform/defaults/MemoryStore.h"

namespace orvane::defaults {

class JsonFileStore : public MemoryStore {
  public:
    // The default location, as this process's environment gives it.
    static Result<std::filesystem::path> defaultPath();

    // Opens the store at defaultPath().
    JsonFileStore();
    // Opens the store kept in `file`; its folder is created private when missing.
    explicit JsonFileStore(std::filesystem::path file);

    const std::filesystem::path& path() const { return file_; }

    // The file's text form of `values`, and back; exposed for tests of the format.
    static std::string encode(const Values& values);
    static Result<Values> decode(std::string_view text);

  protected:
    Status didChange(const Values& values) override;

  private:
    struct Opened;
    explicit JsonFileStore(Opened opened);
    static Opened open(Result<std::filesystem::path> file);

    std::filesystem::path file_;
    // Set when the file must not be written: the reason every change reports.
    std::optional<Error> unwritable_;
};

}  // namespace orvane::defaults

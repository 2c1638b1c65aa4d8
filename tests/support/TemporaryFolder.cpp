/*
 * Creates a uniquely named directory with mkdtemp and deletes it with its contents on destruction.
 * An empty path_ means creation failed, and the destructor then leaves the disk alone.
 */
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace orvane::testing {

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp writes the final name over the X's, so it needs a writable copy with its own
    // terminator.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        ADD_FAILURE() << "could not create a temporary folder from " << pattern;
        return;
    }
    path_ = name.data();
}

TemporaryFolder::~TemporaryFolder() {
    if (path_.empty()) {
        return;
    }
    // Errors go here instead of being thrown out of a destructor.
    std::error_code error;
    // Tests may leave read-only folders behind; open them up so removal succeeds.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
}

}  // namespace orvane::testing

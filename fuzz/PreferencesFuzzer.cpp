// The preferences file's text as the store reads it. Whatever it accepts, the values it knows
// and those it keeps unread, must survive being written back and read again unchanged: the
// store saves every change that way.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/defaults/JsonFileStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using orvane::defaults::JsonFileStore;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto contents = JsonFileStore::decode(text);
    if (!contents) {
        return 0;
    }
    auto again = JsonFileStore::decode(
        JsonFileStore::encode(contents.value().values, contents.value().foreign));
    if (!again || again.value() != contents.value()) {
        std::abort();
    }
    return 0;
}

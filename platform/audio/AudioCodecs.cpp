#include "platform/audio/AudioCodecs.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/system/LinkedLibrary.h"

namespace orvane::audio::detail {

const AudioCodecs* audioCodecs() {
    static const AudioCodecs* const loaded = []() -> const AudioCodecs* {
        std::string error;
        void* module = system::openLinkedLibrary(kAudioCodecsModule, error);
        if (!module) {
            std::fprintf(stderr, "orvane: the audio codecs are missing: %s\n", error.c_str());
            return nullptr;
        }
        using Entry = const AudioCodecs* (*)();
        const auto entry = reinterpret_cast<Entry>(::dlsym(module, kAudioCodecsEntry));
        return entry ? entry() : nullptr;
    }();
    return loaded;
}

}  // namespace orvane::audio::detail

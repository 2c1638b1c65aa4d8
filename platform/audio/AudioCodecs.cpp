#include "platform/audio/AudioCodecs.h"

#include <dlfcn.h>

#include <cstdio>

namespace orvane::audio::detail {

const AudioCodecs* audioCodecs() {
    static const AudioCodecs* const loaded = []() -> const AudioCodecs* {
        void* module = ::dlopen(kAudioCodecsModule, RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            std::fprintf(stderr, "orvane: the audio codecs are missing: %s\n", ::dlerror());
            return nullptr;
        }
        using Entry = const AudioCodecs* (*)();
        const auto entry = reinterpret_cast<Entry>(::dlsym(module, kAudioCodecsEntry));
        return entry ? entry() : nullptr;
    }();
    return loaded;
}

}  // namespace orvane::audio::detail

/*
 * Looks up espeak-ng's functions by name at run time and hands out one shared table of pointers,
 * either complete or not at all.
 */
#include "platform/speech-synthesis/EspeakLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/system/LinkedLibrary.h"

namespace orvane::synth {
namespace {

constexpr const char* kLibrary = "libespeak-ng.so.1";

// Function is deduced from the table's field, so the cast takes its type from espeak-ng's header;
// dlsym matches the name alone and cannot check the signature.
template <typename Function>
bool bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function) {
        std::fprintf(stderr, "orvane: %s lacks %s; speech is off\n", kLibrary, name);
    }
    return function != nullptr;
}

std::optional<EspeakLibrary> open() {
    std::string error;
    void* library = system::openLinkedLibrary(kLibrary, error);
    if (!library) {
        std::fprintf(stderr, "orvane: speech is off: %s\n", error.c_str());
        return std::nullopt;
    }
    EspeakLibrary functions{};
    // The chain stops at the first missing name, so at most one is reported and a partly filled
    // table is never returned.
    if (bind(library, "espeak_Initialize", functions.initialize) &&
        bind(library, "espeak_ListVoices", functions.listVoices) &&
        bind(library, "espeak_IsPlaying", functions.isPlaying) &&
        bind(library, "espeak_Cancel", functions.cancel) &&
        bind(library, "espeak_SetVoiceByName", functions.setVoiceByName) &&
        bind(library, "espeak_GetCurrentVoice", functions.getCurrentVoice) &&
        bind(library, "espeak_SetParameter", functions.setParameter) &&
        bind(library, "espeak_Synth", functions.synth)) {
        return functions;
    }
    return std::nullopt;
}

}  // namespace

const EspeakLibrary* espeakLibrary() {
    // Threads racing here wait for a single open(). A failure is kept as well, so later calls
    // return null without retrying or printing again.
    static const std::optional<EspeakLibrary> opened = open();
    return opened ? &*opened : nullptr;
}

}  // namespace orvane::synth

#pragma once
// espeak-ng's functions, from a library opened on first use: most runs neither speak nor list
// voices, and the library with the sound libraries it brings would stay mapped in every one.

#include <espeak-ng/speak_lib.h>

namespace orvane::synth {

struct EspeakLibrary {
    decltype(&espeak_Initialize) initialize;
    decltype(&espeak_ListVoices) listVoices;
    decltype(&espeak_IsPlaying) isPlaying;
    decltype(&espeak_Cancel) cancel;
    decltype(&espeak_SetVoiceByName) setVoiceByName;
    decltype(&espeak_GetCurrentVoice) getCurrentVoice;
    decltype(&espeak_SetParameter) setParameter;
    decltype(&espeak_Synth) synth;
};

// Opened once per process, found the way a linked library would be, and never closed. Null
// when it cannot be opened or lacks a function; the reason went to stderr. Any thread.
const EspeakLibrary* espeakLibrary();

}  // namespace orvane::synth

#pragma once
// Opening a shared library on first use as if the program had linked it. Any thread.

#include <string>

namespace orvane::system {

// Opens the library `name` (a file name) from the folders the dynamic loader searches for the
// executable, in its order (its RUNPATH with $ORIGIN, LD_LIBRARY_PATH, the system's folders),
// with RTLD_NOW | RTLD_LOCAL. dlopen with a bare name would search those of the object that
// called it, which is not the program when a sanitizer's interceptor stands between. Null when
// no folder holds a library that loads; `error` then says why.
void* openLinkedLibrary(const std::string& name, std::string& error);

// A module of the program's own, opened with openLinkedLibrary once and never closed: the
// address of its symbol `entry`. Null when either is missing; the reason then goes to standard
// error, after `what` ("the audio codecs").
void* openModuleEntry(const std::string& name, const char* entry, const char* what);

// What the module's entry point `entry`, a function that takes nothing, returns: its table of
// entry points. Null when the module cannot be loaded.
template <typename Table>
const Table* loadModuleTable(const std::string& name, const char* entry, const char* what) {
    using Entry = const Table* (*)();
    const auto function = reinterpret_cast<Entry>(openModuleEntry(name, entry, what));
    return function ? function() : nullptr;
}

}  // namespace orvane::system

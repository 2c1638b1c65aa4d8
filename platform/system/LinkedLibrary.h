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

}  // namespace orvane::system

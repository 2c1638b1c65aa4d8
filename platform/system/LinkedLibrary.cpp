/*
 * Finds a library by walking the main program's own search folders and loading it by full path.
 * openModuleEntry() builds on that to look up one symbol, and reports whichever step failed in a
 * single message.
 */
#include "platform/system/LinkedLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <vector>

namespace orvane::system {

void* openLinkedLibrary(const std::string& name, std::string& error) {
    error = name + ": not found in the program's library folders";
    // A null name gives the handle of the main program, so dlinfo reports the program's folders.
    void* program = ::dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size{};
    if (program && ::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0) {
        // The folder list has variable length, so dlinfo gives its size in bytes first. Whole
        // aligned units are allocated, rounded up: 100 bytes in 32-byte units take 4 units.
        std::vector<std::max_align_t> storage(size.dls_size / sizeof(std::max_align_t) + 1);
        auto* folders = reinterpret_cast<Dl_serinfo*>(storage.data());
        *folders = size;
        if (::dlinfo(program, RTLD_DI_SERINFOSIZE, folders) == 0 &&
            ::dlinfo(program, RTLD_DI_SERINFO, folders) == 0) {
            for (unsigned i = 0; i < folders->dls_cnt; ++i) {
                const std::string path = std::string(folders->dls_serpath[i].dls_name) + "/" + name;
                if (::access(path.c_str(), F_OK) != 0) {
                    continue;
                }
                if (void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                    return library;
                }
                // A copy that fails to load does not end the search. Folders without the file
                // leave this message alone, so the last real load error is reported.
                error = ::dlerror();
            }
        }
    }
    return nullptr;
}

void* openModuleEntry(const std::string& name, const char* entry, const char* what) {
    std::string error;
    void* module = openLinkedLibrary(name, error);
    void* address = module ? ::dlsym(module, entry) : nullptr;
    if (module && !address) {
        error = name + ": " + entry + " is missing";
    }
    if (!address) {
        std::fprintf(stderr, "orvane: %s are missing: %s\n", what, error.c_str());
    }
    return address;
}

}  // namespace orvane::system

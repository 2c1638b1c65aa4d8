#pragma once
// Owners for the handles of C libraries, each released by the library's own function:
// CHandle<CURL, curl_easy_cleanup>. Functions that take the handle's address, to clear it as
// well (FFmpeg's *_free(&pointer)), use CHandleFreedAt.

#include <memory>

namespace orvane {

template <auto Free>
struct FreeWith {
    template <typename T>
    void operator()(T* handle) const {
        Free(handle);
    }
};

template <auto Free>
struct FreeAt {
    template <typename T>
    void operator()(T* handle) const {
        Free(&handle);
    }
};

template <typename T, auto Free>
using CHandle = std::unique_ptr<T, FreeWith<Free>>;

template <typename T, auto Free>
using CHandleFreedAt = std::unique_ptr<T, FreeAt<Free>>;

}  // namespace orvane

/*
 * Probes the sound server by opening a real client connection and watching its state. The main
 * loop belongs to the call and is stepped by hand on the calling thread, so nothing progresses
 * between iterations. Ready gives true; a failed or ended connection, a loop error or the passed
 * deadline gives false.
 */
#include "platform/system/AudioServer.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>

#include <memory>

#include "platform/base/CHandle.h"

namespace orvane::system {
namespace {

struct ContextUnref {
    void operator()(pa_context* context) const {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};

}  // namespace

bool audioServerReachable(std::chrono::milliseconds timeout) {
    CHandle<pa_mainloop, pa_mainloop_free> loop(pa_mainloop_new());
    if (!loop) {
        return false;
    }
    // Declared after the loop so that it is destroyed first: the context uses the loop's API until
    // it is disconnected.
    std::unique_ptr<pa_context, ContextUnref> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "orvane-probe"));
    // This only starts connecting; the handshake advances in the loop iterations below.
    if (!context ||
        pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        switch (pa_context_get_state(context.get())) {
            case PA_CONTEXT_READY:
                return true;
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED:
                return false;
            default:
                break;
        }
        // Wakes at least every 50 ms so the deadline holds even when the server is silent.
        if (pa_mainloop_prepare(loop.get(), 50 * 1000) < 0 || pa_mainloop_poll(loop.get()) < 0 ||
            pa_mainloop_dispatch(loop.get()) < 0) {
            return false;
        }
    }
    return false;
}

}  // namespace orvane::system

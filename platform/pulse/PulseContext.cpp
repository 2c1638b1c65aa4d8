/*
 * Opens a connection to the sound server, watches its health and passes its events to handlers.
 * connect() builds the loop and context, then waits on state_, which onState fills from the loop
 * thread. After that, handlers and callbacks share the object's fields under the loop lock, which
 * Guard takes for code on other threads. Waiting must happen with that lock released, because the
 * loop thread needs it to deliver the answer.
 */
#include "platform/pulse/PulseContext.h"

#include <cassert>

namespace orvane::pulse {

Error pulseError(int code, const std::string& what) {
    return Error{kErrorDomain, code, what + ": " + pa_strerror(code)};
}

// locked_ records the choice made here, so the destructor releases the lock only if this guard
// took it.
PulseContext::Guard::Guard(PulseContext& context)
    : context_(context), locked_(!context.inLoopThread()) {
    if (locked_) {
        pa_threaded_mainloop_lock(context_.loop_);
    }
}

PulseContext::Guard::~Guard() {
    if (locked_) {
        pa_threaded_mainloop_unlock(context_.loop_);
    }
}

Result<std::unique_ptr<PulseContext>> PulseContext::connect(const std::string& clientName,
                                                            std::chrono::milliseconds timeout) {
    std::unique_ptr<PulseContext> self(new PulseContext());
    self->loop_ = pa_threaded_mainloop_new();
    if (!self->loop_) {
        return pulseError(PA_ERR_INTERNAL, "Could not create the PulseAudio main loop");
    }
    self->context_ = pa_context_new(pa_threaded_mainloop_get_api(self->loop_), clientName.c_str());
    if (!self->context_) {
        return pulseError(PA_ERR_INTERNAL, "Could not create the PulseAudio context");
    }
    pa_context_set_state_callback(self->context_, &PulseContext::onState, self.get());
    if (pa_context_connect(self->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return pulseError(pa_context_errno(self->context_),
                          "Could not connect to the sound server");
    }
    // Until this call there is no loop thread, so the set-up above needs no lock. From here on,
    // touching the context does.
    if (pa_threaded_mainloop_start(self->loop_) < 0) {
        return pulseError(PA_ERR_INTERNAL, "Could not start the PulseAudio main loop");
    }
    self->state_.waitFor(timeout, [](pa_context_state_t state) {
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    // Declared after self, so on the error return below the lock is released before self is
    // destroyed, whose destructor stops the loop.
    Guard guard(*self);
    // Read again under the lock, since the connection may have failed between the wake-up and this
    // point.
    const pa_context_state_t state = pa_context_get_state(self->context_);
    if (state != PA_CONTEXT_READY) {
        // A state that is still good, such as PA_CONTEXT_CONNECTING, means the wait ran out; a
        // failed one has its own error code.
        const int code = PA_CONTEXT_IS_GOOD(state) ? PA_ERR_TIMEOUT : self->lastError();
        return pulseError(code == PA_OK ? PA_ERR_CONNECTIONREFUSED : code,
                          "Could not connect to the sound server");
    }
    // Set under the lock, so onState sees either a connection still being set up, whose failure
    // connect() returns, or an established one, whose loss goes to lost_.
    self->connected_ = true;
    return self;
}

PulseContext::~PulseContext() {
    assert(!loop_ || !inLoopThread());
    if (loop_) {
        pa_threaded_mainloop_lock(loop_);
        if (context_) {
            // The callbacks go first: disconnecting changes the state, which would otherwise run
            // onState on an object being destroyed.
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_set_subscribe_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        pa_threaded_mainloop_unlock(loop_);
        // Stopping joins the loop thread, which may need the lock to finish, hence the unlock
        // before it. Called from the loop thread it would wait for itself.
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    }
}

bool PulseContext::inLoopThread() const {
    return loop_ && pa_threaded_mainloop_in_thread(loop_);
}

int PulseContext::lastError() const {
    return pa_context_errno(context_);
}

void PulseContext::setLostHandler(LostHandler handler) {
    Guard guard(*this);
    lost_ = std::move(handler);
}

Status PulseContext::subscribe(pa_subscription_mask_t mask, EventHandler handler,
                               std::chrono::milliseconds timeout) {
    {
        // The handler is in place before the request goes out, so the first event finds it. The
        // inner block ends the lock before request() starts to wait.
        Guard guard(*this);
        events_ = std::move(handler);
        pa_context_set_subscribe_callback(context_, &PulseContext::onEvent, this);
    }
    // The bool carries nothing: success is told by the absence of an error.
    auto done = request<bool>(
        "Could not subscribe to sound-server events",
        [mask](pa_context* c, Pending<bool>* p) {
            return pa_context_subscribe(
                c, mask,
                [](pa_context* context, int success, void* data) {
                    auto* pending = static_cast<Pending<bool>*>(data);
                    if (!success) {
                        pending->fail(pulseError(pa_context_errno(context),
                                                 "Could not subscribe to sound-server events"));
                        return;
                    }
                    pending->finish();
                },
                p);
        },
        timeout);
    if (!done) {
        return done.error();
    }
    return success();
}

void PulseContext::onState(pa_context* context, void* data) {
    auto* self = static_cast<PulseContext*>(data);
    const pa_context_state_t state = pa_context_get_state(context);
    self->state_.set(state);
    if (self->connected_ && !PA_CONTEXT_IS_GOOD(state)) {
        // Cleared before the handler runs, so a later bad state does not report the same loss
        // again.
        self->connected_ = false;
        if (self->lost_) {
            const int code = pa_context_errno(context);
            self->lost_(code == PA_OK ? PA_ERR_CONNECTIONTERMINATED : code);
        }
    }
}

void PulseContext::onEvent(pa_context*, pa_subscription_event_type_t event, uint32_t index,
                           void* data) {
    auto* self = static_cast<PulseContext*>(data);
    if (self->events_) {
        self->events_(event, index);
    }
}

}  // namespace orvane::pulse

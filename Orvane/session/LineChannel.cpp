#include "Orvane/session/LineChannel.h"

#include <utility>

namespace orvane {

struct LineChannel::Task {
    Line line;
    std::shared_ptr<TranslationRequest> request;
    // Cancelled: the reply changes nothing at all.
    bool cancelled = false;
    // Superseded: a newer update owns the live fields; the reply only completes this final
    // line in the transcript.
    bool superseded = false;
    // Final lines only: the reply is back, and what to store (none: store nothing).
    bool resolved = false;
    std::optional<std::string> storedTranslation;
    bool translated = false;

    void cancel() {
        cancelled = true;
        if (request) {
            request->cancel();
        }
    }
};

struct LineChannel::State {
    bool storesUntranslatedFinals = false;
    Hooks hooks;
    // The request whose result may still reach the live fields.
    std::shared_ptr<Task> current;
    // The last accepted update; none until the first (the distant past).
    std::optional<dispatch::TimePoint> lastAcceptedAt;
    // Final lines waiting for their translation, oldest first; stored in this order.
    std::deque<std::shared_ptr<Task>> waitingFinals;
};

LineChannel::LineChannel(std::shared_ptr<Translator> translator, bool storesUntranslatedFinals,
                         Hooks hooks)
    : translator_(std::move(translator)), state_(std::make_shared<State>()) {
    state_->storesUntranslatedFinals = storesUntranslatedFinals;
    state_->hooks = std::move(hooks);
}

LineChannel::~LineChannel() = default;

bool LineChannel::accept(Line line, const Request& request) {
    State& state = *state_;
    const dispatch::TimePoint now = dispatch::now();
    if (!line.isFinal && state.lastAcceptedAt && now - *state.lastAcceptedAt < kPartialThrottle) {
        return false;
    }
    state.lastAcceptedAt = now;

    auto task = std::make_shared<Task>();
    task->line = std::move(line);
    task->line.requestedAt = dispatch::now();
    if (auto previous = std::exchange(state.current, task)) {
        if (previous->line.isFinal) {
            // Its line still belongs in the transcript: let the request finish.
            previous->superseded = true;
        } else {
            previous->cancel();
        }
    }
    if (task->line.isFinal) {
        state.waitingFinals.push_back(task);
    }

    std::weak_ptr<State> weakState = state_;
    std::weak_ptr<Task> weakTask = task;
    task->request =
        translator_->translate(task->line.text, request.sourceName, request.targetName,
                               request.config, [weakState, weakTask](Result<std::string> result) {
                                   auto alive = weakState.lock();
                                   auto done = weakTask.lock();
                                   if (alive && done) {
                                       finished(alive, done, std::move(result));
                                   }
                               });
    return true;
}

void LineChannel::finished(const std::shared_ptr<State>& state, const std::shared_ptr<Task>& task,
                           Result<std::string> result) {
    task->request.reset();
    if (task->cancelled) {
        return;
    }
    if (state->current == task) {
        state->current.reset();
    }
    if (!task->superseded) {
        if (result.ok()) {
            state->hooks.liveSucceeded(task->line, result.value());
        } else {
            state->hooks.liveFailed(task->line, result.error());
        }
    }
    if (task->line.isFinal) {
        task->resolved = true;
        task->translated = result.ok();
        if (result.ok()) {
            task->storedTranslation = result.value();
        } else if (state->storesUntranslatedFinals) {
            task->storedTranslation = "";
        }
        storeReadyFinals(*state);
    }
}

void LineChannel::storeReadyFinals(State& state) {
    while (!state.waitingFinals.empty() && state.waitingFinals.front()->resolved) {
        const std::shared_ptr<Task> task = state.waitingFinals.front();
        state.waitingFinals.pop_front();
        if (task->storedTranslation) {
            state.hooks.storeFinal(task->line, *task->storedTranslation, task->translated);
        }
    }
}

const std::string* LineChannel::newestWaitingFinal() const {
    return state_->waitingFinals.empty() ? nullptr : &state_->waitingFinals.back()->line.text;
}

void LineChannel::storeAfterWaiting(std::string text, std::string translation) {
    auto task = std::make_shared<Task>();
    task->line.text = std::move(text);
    task->line.isFinal = true;
    task->resolved = true;
    task->storedTranslation = std::move(translation);
    state_->waitingFinals.push_back(task);
    storeReadyFinals(*state_);
}

void LineChannel::release() {
    if (auto task = std::exchange(state_->current, nullptr)) {
        if (task->line.isFinal) {
            // Its line still belongs in the transcript, with its own translation.
            task->superseded = true;
        } else {
            task->cancel();
        }
    }
    storeReadyFinals(*state_);
}

void LineChannel::drop() {
    if (auto task = std::exchange(state_->current, nullptr)) {
        task->cancel();
    }
    for (const auto& task : std::exchange(state_->waitingFinals, {})) {
        task->cancel();
    }
}

}  // namespace orvane

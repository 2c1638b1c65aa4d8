#pragma once
// LineChannel: the road of one channel's recognised lines (the meeting or My Mic) to their
// translation. It drops partials that follow the last accepted update too closely, keeps one
// live request (a newer update cancels an older partial's request; an overtaken final's request
// finishes, for the transcript only) and hands final lines over for storing in the order they
// were heard. What a reply means for the screen and the usage events is the owner's: the hooks.
// Main queue only.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Orvane/session/ports/Translator.h"
#include "platform/dispatch/Clock.h"

namespace orvane {

class LineChannel {
  public:
    static constexpr dispatch::Duration kPartialThrottle = std::chrono::milliseconds(550);

    // One accepted update and what its reply needs.
    struct Line {
        std::string text;
        bool isFinal = false;
        std::string providerSlug;
        std::string speechLanguage;
        dispatch::TimePoint requestedAt{};
    };
    struct Hooks {
        // The reply of the request that still owns the live fields.
        std::function<void(const Line&, const std::string& translation)> liveSucceeded;
        std::function<void(const Line&, const Error&)> liveFailed;
        // A final line ready for the transcript; `translated` is false when its request failed
        // (only on a channel that stores untranslated finals).
        std::function<void(const Line&, const std::string& translation, bool translated)>
            storeFinal;
    };
    struct Request {
        std::string sourceName;
        std::string targetName;
        TranslationConfig config;
    };

    // `storesUntranslatedFinals`: a final whose translation fails is stored with "" (else not).
    LineChannel(std::shared_ptr<Translator> translator, bool storesUntranslatedFinals, Hooks hooks);
    LineChannel(const LineChannel&) = delete;
    LineChannel& operator=(const LineChannel&) = delete;
    ~LineChannel();

    // Sends `line` for translation unless it is a partial within kPartialThrottle of the last
    // accepted update (false). `line.requestedAt` is set here.
    bool accept(Line line, const Request& request);
    // The newest final still waiting for its translation, if any.
    const std::string* newestWaitingFinal() const;
    // Stores a line with a known translation, behind the finals still waiting for theirs.
    void storeAfterWaiting(std::string text, std::string translation);
    // At a stop: the current partial's request is cancelled; finals still finish.
    void release();
    // At a clear: every request is cancelled, waiting finals included.
    void drop();

  private:
    struct Task;
    struct State;
    static void finished(const std::shared_ptr<State>& state, const std::shared_ptr<Task>& task,
                         Result<std::string> result);
    static void storeReadyFinals(State& state);

    std::shared_ptr<Translator> translator_;
    std::shared_ptr<State> state_;
};

}  // namespace orvane

#pragma once
// StatusTexts: writes the session's status text and remembers which cause showed it, so that a
// text goes when its cause does (an engine that starts again, a microphone that recovers, a
// model pack that has loaded) and never takes away a text something else put there since.
// Main queue only.

#include <functional>
#include <optional>
#include <string>

#include "platform/observe/Published.h"

namespace orvane {

class StatusTexts {
  public:
    enum class Cause { meetingEngine, micPipeline, packLoading, preferences };

    // Writes `message` (the owner keeps it); `causeGone` runs after a caused text went, when
    // another text (the API-key hint) may take its place.
    StatusTexts(observe::Published<std::optional<std::string>>& message,
                std::function<void()> causeGone);
    StatusTexts(const StatusTexts&) = delete;
    StatusTexts& operator=(const StatusTexts&) = delete;

    // A text of no cause, or none: it stays until something replaces it.
    void set(std::optional<std::string> text);
    // `text`, remembered as `cause`'s.
    void show(Cause cause, std::string text);
    // Takes the text away if it is still the one `cause` showed.
    void clear(Cause cause);

  private:
    observe::Published<std::optional<std::string>>& message_;
    std::function<void()> causeGone_;
    std::optional<Cause> cause_;
};

}  // namespace orvane

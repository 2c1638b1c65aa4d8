#include "Orvane/session/StatusTexts.h"

#include <utility>

namespace orvane {

StatusTexts::StatusTexts(observe::Published<std::optional<std::string>>& message,
                         std::function<void()> causeGone)
    : message_(message), causeGone_(std::move(causeGone)) {}

// The cause is settled before observers hear of the text: one that reacts sees it current.
void StatusTexts::set(std::optional<std::string> text) {
    cause_.reset();
    message_.set(std::move(text));
}

void StatusTexts::show(Cause cause, std::string text) {
    cause_ = cause;
    message_.set(std::move(text));
}

void StatusTexts::clear(Cause cause) {
    if (cause_ == cause && message_.get()) {
        set(std::nullopt);
        causeGone_();
    }
}

}  // namespace orvane

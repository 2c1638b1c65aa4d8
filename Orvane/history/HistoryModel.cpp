/*
 * Sits between the widgets and the session. Questions are answered afresh from the controller's
 * current values through the HistoryRules functions, so no derived result is stored that could go
 * stale. Actions are passed on to the controller or the clipboard. Copy All alone has a later
 * effect here: a timer on the main queue that takes the banner down.
 */
#include "Orvane/history/HistoryModel.h"

#include <algorithm>

#include "platform/dispatch/MainQueue.h"

namespace orvane::history {

HistoryModel::HistoryModel(std::shared_ptr<SessionController> controller,
                           std::shared_ptr<Clipboard> clipboard)
    : controller_(std::move(controller)), clipboard_(std::move(clipboard)) {}

std::vector<TranscriptSegment> HistoryModel::filteredSegments() const {
    return filterSegments(controller_->segments(), searchText_);
}

bool HistoryModel::hasLiveItem() const {
    // The history:: prefix picks the free function; the bare name would find this member, which
    // takes no arguments.
    return history::hasLiveItem(controller_->segments(), controller_->currentOriginal(),
                                controller_->currentTranslated(), searchText_);
}

std::optional<ScrollTarget> HistoryModel::scrollTargetFor(ScrollTrigger trigger) const {
    // The list follows only while nothing is searched, when the filter keeps every line: no
    // filtered copy of a long session per new line or translation, searched or not.
    return scrollTarget(trigger, autoScroll_, searchText_, hasLiveItem(), controller_->segments());
}

bool HistoryModel::canUseText() const {
    return history::canUseText(controller_->segments(), controller_->currentOriginal());
}

bool HistoryModel::canClear() const {
    return history::canClear(controller_->segments(), controller_->currentOriginal(),
                             controller_->hasRecordedAudio());
}

void HistoryModel::submitSearch() {
    if (normalizedQuery(searchText_).empty()) {
        return;
    }
    // A live line counts as a match too: if only the line being spoken contains the query,
    // has_matches is still true.
    const bool hasMatches = !filteredSegments().empty() || hasLiveItem();
    controller_->telemetry()->track(TelemetryEventName::featureHistorySearch,
                                    {{"has_matches", TelemetryValue::boolean(hasMatches)}});
}

void HistoryModel::copyAll() {
    // putText reports no failure, so the event below can carry the constant result "ok".
    clipboard_->putText(controller_->exportMarkdownText());
    controller_->telemetry()->track(TelemetryEventName::featureExport,
                                    {{"format", TelemetryValue::string("copy_all")},
                                     {"source", TelemetryValue::string(kHistorySource)},
                                     {"result", TelemetryValue::string("ok")}});
    setCopiedBanner(true);

    const dispatch::TimePoint now = dispatch::now();
    // Resets whose deadline has passed are dropped here, at the next Copy All, so old timers do
    // not pile up.
    std::erase_if(bannerResets_, [now](const auto& reset) { return reset.first <= now; });
    bannerResets_.emplace_back(
        now + kCopiedBannerDuration,
        dispatch::Timer::oneShot(dispatch::mainQueue(), kCopiedBannerDuration,
                                 [this] { setCopiedBanner(false); }));
}

void HistoryModel::copyCard(std::string_view original, std::string_view translated) {
    clipboard_->putText(cardCopyText(original, translated));
}

void HistoryModel::requestExport(HistoryExport which) {
    // A pointer to the controller's own slot avoids copying the std::function. It stays null for a
    // value outside the enumerators, and calling an empty function would throw, hence the two
    // tests before the call.
    const std::function<void(const std::string&)>* slot = nullptr;
    switch (which) {
        case HistoryExport::markdown:
            slot = &controller_->onRequestExportMarkdown;
            break;
        case HistoryExport::docx:
            slot = &controller_->onRequestExportDocx;
            break;
        case HistoryExport::audioM4A:
            slot = &controller_->onRequestExportAudioM4A;
            break;
        case HistoryExport::audioWAV:
            slot = &controller_->onRequestExportAudioWAV;
            break;
    }
    if (slot != nullptr && *slot) {
        (*slot)(kHistorySource);
    }
}

void HistoryModel::startStop() {
    controller_->toggleSession();  // a start under way counts as a run to stop
}

void HistoryModel::setCopiedBanner(bool on) {
    if (copiedBanner_ == on) {
        return;
    }
    // Stored before the callback, so a listener that reads copiedBanner() sees the new value. An
    // unchanged state has already returned above without a call.
    copiedBanner_ = on;
    if (onCopiedBannerChanged) {
        onCopiedBannerChanged();
    }
}

}  // namespace orvane::history

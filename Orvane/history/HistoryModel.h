#pragma once
// HistoryModel: the history window's state (search text, auto-scroll, the "Copied" banner) and
// its actions on the session: search, Copy All, the four exports, start/stop and clear. The
// widgets draw what it says and call it on user input; they hold no rules of their own.
//
// Main queue only. The window owns it; it shares the controller and the clipboard.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Orvane/history/Clipboard.h"
#include "Orvane/history/HistoryRules.h"
#include "Orvane/session/SessionController.h"
#include "platform/dispatch/Timer.h"

namespace orvane::history {

// The source tag of every command the history window sends.
inline constexpr const char* kHistorySource = "history_window";

enum class HistoryExport { markdown, docx, audioM4A, audioWAV };

class HistoryModel {
  public:
    static constexpr dispatch::Duration kCopiedBannerDuration = std::chrono::milliseconds(1500);

    HistoryModel(std::shared_ptr<SessionController> controller,
                 std::shared_ptr<Clipboard> clipboard);
    HistoryModel(const HistoryModel&) = delete;
    HistoryModel& operator=(const HistoryModel&) = delete;

    const SessionController& controller() const { return *controller_; }

    // The window's own state. It lasts as long as the window (closing only hides it) and is
    // never stored.
    const std::string& searchText() const { return searchText_; }
    void setSearchText(std::string text) { searchText_ = std::move(text); }
    bool autoScroll() const { return autoScroll_; }
    void setAutoScroll(bool on) { autoScroll_ = on; }
    // True from each Copy All until 1.5 s after it.
    bool copiedBanner() const { return copiedBanner_; }
    // Called after the banner changes.
    std::function<void()> onCopiedBannerChanged;

    // What the list shows.
    std::vector<TranscriptSegment> filteredSegments() const;
    bool hasLiveItem() const;
    std::optional<ScrollTarget> scrollTargetFor(ScrollTrigger trigger) const;

    // Enablement.
    bool canUseText() const;
    bool canExportAudio() const { return controller_->hasRecordedAudio(); }
    bool canClear() const;

    // Return in the search field: "feature_history_search" with "has_matches", unless the
    // search is blank.
    void submitSearch();
    // The whole session (every line plus the live one, whatever the search) as Markdown on the
    // clipboard, "feature_export" with format "copy_all", and the banner for 1.5 s.
    void copyAll();
    // One card's text on the clipboard; no event.
    void copyCard(std::string_view original, std::string_view translated);
    // Hands the export to the application shell's slot; an empty slot does nothing.
    void requestExport(HistoryExport which);
    // Stops a running capture, else starts one.
    void startStop();
    void startSession() { controller_->startSession(); }
    // Empties transcript and recording, without asking.
    void clearSession() { controller_->clearTranscript(); }

  private:
    void setCopiedBanner(bool on);

    std::shared_ptr<SessionController> controller_;
    std::shared_ptr<Clipboard> clipboard_;
    std::string searchText_;
    bool autoScroll_ = true;
    bool copiedBanner_ = false;
    // Banner resets still to come, each with its deadline; a new Copy All never cancels one.
    std::vector<std::pair<dispatch::TimePoint, std::shared_ptr<dispatch::Timer>>> bannerResets_;
};

}  // namespace orvane::history

#pragma once
// What the subtitle bar shows, decided from one snapshot of the controller's state without any
// widget: texts, sizes, which tray and banner appear, the toolbar's labels and the export
// menu's enabled items. Plain values: any thread.

#include <optional>
#include <string>

namespace orvane {
class SessionController;
}

namespace orvane::bar {

struct BarSnapshot {
    bool isRunning = false;
    // Not running yet, but a start is under way (the model pack loads): it can be stopped.
    bool isStarting = false;
    double fontSize = 18;
    std::string currentOriginal;
    std::string currentTranslated;
    bool myMicEnabled = false;
    std::string myMicOriginal;
    std::string myMicPrompt;
    std::string sourceLocaleID = "en-US";
    std::string targetLocaleID = "zh-Hans";
    bool needsAPIKeyHint = false;
    // The status message; none and empty both show no banner.
    std::string statusMessage;
    bool needsAudioPermissionHint = false;
    bool earbudVoiceEnabled = false;
    bool hasSegments = false;
    bool hasRecordedAudio = false;

    // Main queue only.
    static BarSnapshot of(const SessionController& controller);
};

inline constexpr const char* kIdlePlaceholder =
    "Click Start to capture live meeting audio locally — zero bots join your call.";
inline constexpr const char* kListeningPlaceholder =
    "Listening to system audio (Zoom, Teams, Meet, YouTube)…";

// The subtitle body: a placeholder line, or the live original with its translation.
struct BodyContent {
    bool isPlaceholder = false;
    std::string placeholder;
    std::string original;
    double originalSize = 0;
    // Empty: no translation line at all.
    std::string translation;
    double translationSize = 0;
};
BodyContent bodyContent(const BarSnapshot& snapshot);

// The My Mic tray, present only while My Mic is on.
struct TrayContent {
    std::string sayIn;      // "SAY IN EN"
    std::string heardLine;  // "· " + what the microphone heard, or empty (no such row)
    std::string prompt;
};
std::optional<TrayContent> trayContent(const BarSnapshot& snapshot);

enum class Banner { none, missingKey, status };
Banner bannerFor(const BarSnapshot& snapshot);
// The missing-key banner's message at bar width `barWidth`.
std::string missingKeyMessage(double barWidth);
// The toolbar's horizontal padding at bar width `barWidth`.
double toolbarPadding(double barWidth);

// Toolbar labels.
std::string statusPillText(bool isRunning, bool isStarting = false);
// The Start/Stop button stops while running and while a start is under way.
bool offersStop(const BarSnapshot& snapshot);
std::string languagePairText(const BarSnapshot& snapshot);
std::string startStopSymbol(bool offersStop);
std::string startStopText(bool offersStop);
std::string earbudSymbol(bool on);
std::string myMicSymbol(bool on);

// The export menu's items, top to bottom; dividers are not items.
enum class ExportItem {
    openHistory,
    exportMarkdown,
    exportDocx,
    exportAudioM4A,
    exportAudioWAV,
    increaseSize,
    decreaseSize,
    clearSession,
};
std::string exportItemText(ExportItem item);
bool exportItemEnabled(ExportItem item, const BarSnapshot& snapshot);
// Whether a divider comes right after `item`.
bool dividerAfter(ExportItem item);

// The subtitle size after one step of `delta`, kept within 12...28.
double steppedFontSize(double fontSize, double delta);

}  // namespace orvane::bar

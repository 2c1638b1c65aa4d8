/*
 * Decides what the subtitle bar shows, working from plain values and no widgets. BarSnapshot::of
 * copies the controller's state once, and the other functions derive texts, sizes, tray, banner
 * and menu state from that copy or from simple arguments, so one redraw cannot mix older and newer
 * state. They keep nothing between calls; the same input gives the same result for the same
 * language table.
 */
#include "Orvane/bar/BarModel.h"

#include <algorithm>

#include "Orvane/session/SessionController.h"
#include "Orvane/session/options/LanguageOption.h"
#include "platform/text/DisplayText.h"

namespace orvane::bar {

BarSnapshot BarSnapshot::of(const SessionController& controller) {
    BarSnapshot s;
    s.isRunning = controller.isRunning();
    s.isStarting = controller.isStarting();
    s.fontSize = controller.fontSize();
    s.currentOriginal = controller.currentOriginal();
    s.currentTranslated = controller.currentTranslated();
    s.myMicEnabled = controller.myMicEnabled();
    s.myMicOriginal = controller.myMicOriginal();
    s.myMicPrompt = controller.myMicPrompt();
    s.sourceLocaleID = controller.sourceLocaleID();
    s.targetLocaleID = controller.targetLocaleID();
    s.needsAPIKeyHint = controller.needsAPIKeyHint();
    // Status texts quote servers, tools and recognizers: shown valid, printable and one line.
    s.statusMessage = displayLine(controller.statusMessage().value_or(""));
    s.needsAudioPermissionHint = controller.needsAudioPermissionHint();
    s.earbudVoiceEnabled = controller.earbudVoiceEnabled();
    s.hasSegments = !controller.segments().empty();
    s.hasRecordedAudio = controller.hasRecordedAudio();
    return s;
}

BodyContent bodyContent(const BarSnapshot& s) {
    BodyContent body;
    // Either text alone is enough to leave the placeholder. While a start is under way isRunning
    // is still false, so the idle line stays.
    if (s.currentOriginal.empty() && s.currentTranslated.empty()) {
        body.isPlaceholder = true;
        body.placeholder = s.isRunning ? kListeningPlaceholder : kIdlePlaceholder;
        return body;
    }
    body.original = s.currentOriginal;
    // The original is 4 smaller than the translation, but not below 12.5: size 18 gives 14, and
    // from 16.5 down the result stays 12.5.
    body.originalSize = std::max(s.fontSize - 4, 12.5);
    body.translation = s.currentTranslated;
    body.translationSize = s.fontSize;
    return body;
}

std::optional<TrayContent> trayContent(const BarSnapshot& s) {
    // No value means no tray at all, which the view uses to hide the row.
    if (!s.myMicEnabled) {
        return std::nullopt;
    }
    TrayContent tray;
    // The two languages have opposite roles: the label names the source language, in which the
    // prompt is to be said, while the fallback text asks the user to speak the target language.
    tray.sayIn = "SAY IN " + LanguageOption::find(s.sourceLocaleID).shortCode;
    if (!s.myMicOriginal.empty()) {
        tray.heardLine = "· " + s.myMicOriginal;
    }
    tray.prompt = !s.myMicPrompt.empty()
                      ? s.myMicPrompt
                      : "Speak in " + LanguageOption::find(s.targetLocaleID).displayName +
                            " to get an instant prompt…";
    return tray;
}

// Picks at most one banner. A status equal to the key hint counts as the same message, so the key
// banner replaces it. Example: key missing and status empty gives missingKey; key missing and a
// failed start gives status.
Banner bannerFor(const BarSnapshot& s) {
    // Any other message (a lost sound server, a failed start) says something the missing key
    // does not, so it shows in place of the key banner until it goes.
    if (s.needsAPIKeyHint &&
        (s.statusMessage.empty() || s.statusMessage == SessionController::kAPIKeyHintText)) {
        return Banner::missingKey;
    }
    if (!s.statusMessage.empty()) {
        return Banner::status;
    }
    return Banner::none;
}

std::string missingKeyMessage(double barWidth) {
    // The wording changes at exactly 700: a width of 699 gets the short text, 700 the long one.
    return barWidth < 700 ? "Add an API key or Local Ollama for live translation."
                          : "Add your API key (or Local Ollama) to enable live translation.";
}

double toolbarPadding(double barWidth) {
    return barWidth < 680 ? 11 : 14;
}

std::string statusPillText(bool isRunning, bool isStarting) {
    // Running wins if both flags are set.
    return isRunning ? "Live" : isStarting ? "Starting…" : "Ready";
}

bool offersStop(const BarSnapshot& s) {
    return s.isRunning || s.isStarting;
}

std::string languagePairText(const BarSnapshot& s) {
    return LanguageOption::find(s.sourceLocaleID).shortCode + " → " +
           LanguageOption::find(s.targetLocaleID).shortCode;
}

// Takes the result of offersStop rather than the running flag, so that symbol and text both say
// stop during a start, matching what a click does.
std::string startStopSymbol(bool offersStop) {
    return offersStop ? "stop.fill" : "play.fill";
}

std::string startStopText(bool offersStop) {
    return offersStop ? "Stop" : "Start";
}

std::string earbudSymbol(bool on) {
    return on ? "speaker.wave.2.fill" : "speaker.slash";
}

std::string myMicSymbol(bool on) {
    return on ? "mic.fill" : "mic.slash";
}

std::string exportItemText(ExportItem item) {
    // There is no default case, which lets compilers warn when a new item lacks a text; the return
    // after the switch covers values outside the enum.
    switch (item) {
        case ExportItem::openHistory:
            return "Open Full History Window…";
        case ExportItem::exportMarkdown:
            return "Export Transcript (.md)…";
        case ExportItem::exportDocx:
            return "Export Transcript (.docx)…";
        case ExportItem::exportAudioM4A:
            return "Export Meeting Audio (.m4a)…";
        case ExportItem::exportAudioWAV:
            return "Export Meeting Audio (.wav)…";
        case ExportItem::increaseSize:
            return "Increase Subtitle Size (Ctrl++)";
        case ExportItem::decreaseSize:
            return "Decrease Subtitle Size (Ctrl+−)";
        case ExportItem::clearSession:
            return "Clear Session (Transcript & Audio)";
    }
    return {};
}

bool exportItemEnabled(ExportItem item, const BarSnapshot& s) {
    // Just the two audio exports depend on state. BarActions applies the same condition when one
    // is chosen, so keep the two in step.
    return (item != ExportItem::exportAudioM4A && item != ExportItem::exportAudioWAV) ||
           s.hasRecordedAudio;
}

bool dividerAfter(ExportItem item) {
    // Splits the menu into history, transcript exports, audio exports, text size and clearing. The
    // last item has no divider. A new item at the end of a group must take over that group's
    // divider here.
    return item == ExportItem::openHistory || item == ExportItem::exportDocx ||
           item == ExportItem::exportAudioWAV || item == ExportItem::decreaseSize;
}

double steppedFontSize(double fontSize, double delta) {
    // Clamped after the step: 27.5 + 1 gives 28, and 12 - 1 stays 12. A size already out of range
    // is pulled back as well.
    return std::clamp(fontSize + delta, 12.0, 28.0);
}

}  // namespace orvane::bar

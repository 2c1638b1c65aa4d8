/*
 * Builds the complete menu afresh from one state snapshot, using small helpers for separators,
 * commands and toggles. The order of rows and separators is fixed, and the state changes only
 * titles, enabled flags and check marks. StatusMenuView depends on this to update its actions in
 * place, since a change in the separator pattern or row count makes it rebuild them.
 */
#include "Orvane/shell/StatusMenuModel.h"

namespace orvane::shell {

namespace {

StatusMenuRow separator() {
    StatusMenuRow row;
    row.isSeparator = true;
    return row;
}

StatusMenuRow command(std::string title, std::string key, StatusMenuAction action,
                      bool enabled = true) {
    StatusMenuRow row;
    row.title = std::move(title);
    row.key = std::move(key);
    row.action = action;
    row.enabled = enabled;
    return row;
}

// Goes through command() with no key and its default of enabled, so a toggle can be chosen whether
// checked or not.
StatusMenuRow toggle(std::string title, StatusMenuAction action, bool checked) {
    StatusMenuRow row = command(std::move(title), "", action);
    row.checkable = true;
    row.checked = checked;
    return row;
}

// The Start/Stop row: its title follows the run and a start under way, and its action toggles.
StatusMenuRow startStopRow(const StatusMenuState& state) {
    // Running wins over starting: with both flags set the title is "Stop Live Subtitles".
    const char* title = state.isRunning    ? "Stop Live Subtitles"
                        : state.isStarting ? "Cancel Starting Live Subtitles"
                                           : "Start Live Subtitles";
    return command(title, "S", StatusMenuAction::toggleSession);
}

}  // namespace

std::vector<StatusMenuRow> statusMenuRows(const StatusMenuState& state) {
    // Keeps the defaults of disabled and StatusMenuAction::none, so it shows as a caption that
    // cannot be chosen.
    StatusMenuRow header;
    // Codes "EN" and "DE" give "Orvane · EN → DE".
    header.title = "Orvane \u00B7 " + state.sourceShortCode + " \u2192 " + state.targetShortCode;
    return {
        header,
        separator(),
        startStopRow(state),
        command(state.panelVisible ? "Hide Floating Bar" : "Show Floating Bar", "B",
                StatusMenuAction::toggleBarVisibility),
        command("Open Transcript & Audio History\u2026", "L", StatusMenuAction::openHistory),
        separator(),
        toggle("Earbud Voice (Simultaneous TTS)", StatusMenuAction::toggleEarbud,
               state.earbudVoiceEnabled),
        toggle("My Mic (Bidirectional Prompt)", StatusMenuAction::toggleMic, state.myMicEnabled),
        toggle("Click-Through Subtitle Bar", StatusMenuAction::toggleClickThrough,
               state.clickThrough),
        separator(),
        command("Export Bilingual Transcript (.md)\u2026", "", StatusMenuAction::exportMarkdown),
        command("Export Bilingual Transcript (.docx)\u2026", "", StatusMenuAction::exportDocx),
        command("Export Meeting Audio (.m4a)\u2026", "", StatusMenuAction::exportAudioM4A,
                state.hasRecordedAudio),
        command("Export Meeting Audio (.wav)\u2026", "", StatusMenuAction::exportAudioWAV,
                state.hasRecordedAudio),
        separator(),
        command("Settings\u2026", ",", StatusMenuAction::openSettings),
        command("Quit Orvane", "Q", StatusMenuAction::quit),
    };
}

}  // namespace orvane::shell

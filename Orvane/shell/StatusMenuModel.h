#pragma once
// The status menu as plain rows: titles, keys, enabled and check states, built from a snapshot
// of the session. A pure function of its input; any thread. The tray draws these rows.

#include <string>
#include <vector>

namespace orvane::shell {

// What a status-menu row does when chosen.
enum class StatusMenuAction {
    none,
    toggleSession,
    toggleBarVisibility,
    openHistory,
    toggleEarbud,
    toggleMic,
    toggleClickThrough,
    exportMarkdown,
    exportDocx,
    exportAudioM4A,
    exportAudioWAV,
    openSettings,
    quit,
};

struct StatusMenuState {
    std::string sourceShortCode;
    std::string targetShortCode;
    bool isRunning = false;
    // A start is under way (the model pack loads): the row offers to cancel it.
    bool isStarting = false;
    bool panelVisible = false;  // false when there is no panel
    bool earbudVoiceEnabled = false;
    bool myMicEnabled = false;
    bool clickThrough = false;
    bool hasRecordedAudio = false;
};

struct StatusMenuRow {
    bool isSeparator = false;
    std::string title;
    // The key that goes with the Ctrl modifier ("S", ","); empty for none.
    std::string key;
    StatusMenuAction action = StatusMenuAction::none;
    bool enabled = false;
    bool checkable = false;
    bool checked = false;

    bool operator==(const StatusMenuRow&) const = default;
};

// The seventeen rows, top to bottom, separators included.
std::vector<StatusMenuRow> statusMenuRows(const StatusMenuState& state);

}  // namespace orvane::shell

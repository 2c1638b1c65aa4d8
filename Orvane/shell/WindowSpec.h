#pragma once
// How the shell frames the settings and history windows it creates: title, size, whether the
// user may resize, the dark look and the centred first position. GUI thread only.

#include <QSize>
#include <QWidget>

namespace orvane::shell {

struct WindowSpec {
    const char* title;
    QSize contentSize;
    bool resizable;
    QSize minimumSize;  // empty for none
};

inline constexpr WindowSpec kSettingsWindowSpec{"Orvane Settings", QSize(610, 460), false, QSize()};
inline constexpr WindowSpec kHistoryWindowSpec{"Orvane \u2014 Transcript & Audio History",
                                               QSize(760, 680), true, QSize(600, 440)};

// The windows' background: red 0.086, green 0.086, blue 0.102.
QColor windowBackgroundColor();

// Applies `spec` and the dark background to a new top-level window, keeps it when closed and
// centres it on its screen.
void applyWindowSpec(QWidget& window, const WindowSpec& spec);

}  // namespace orvane::shell

#pragma once
// The subtitle bar's colours, fixed for the life of the bar. GUI thread (QColor is a value, but
// the bar is only drawn there).

#include <QColor>

#include "Orvane/ui/Colors.h"

namespace orvane::bar {

struct BarPalette {
    QColor hudFill = ui::rgb(0.078, 0.078, 0.09, 0.92);
    QColor hudBorder = ui::white(0.12);
    QColor hairline = ui::white(0.07);
    QColor emerald = ui::rgb(0.204, 0.827, 0.6);
    QColor emeraldDark = ui::rgb(0.02, 0.18, 0.086);
    QColor crimson = ui::rgb(0.937, 0.267, 0.267, 0.85);
    QColor skyBg = ui::rgb(0.055, 0.647, 0.914, 0.16);
    QColor skyStroke = ui::rgb(0.22, 0.741, 0.973, 0.44);
    QColor skyFg = ui::rgb(0.878, 0.949, 0.996);
    QColor amber = ui::rgb(0.961, 0.62, 0.043);
    QColor amberBg = ui::rgb(0.961, 0.62, 0.043, 0.15);
    QColor amberStroke = ui::rgb(0.961, 0.62, 0.043, 0.46);
    QColor amberFg = ui::rgb(0.996, 0.953, 0.78);
    QColor textPrimary = ui::rgb(0.98, 0.98, 0.98);
    QColor textSecondary = ui::rgb(0.631, 0.631, 0.667);
    QColor textMuted = ui::rgb(0.443, 0.443, 0.478);

    // Colours used in one place each, outside the named palette.
    QColor lightLabel = ui::rgb(0.894, 0.894, 0.906);
    QColor softLabel = ui::rgb(0.831, 0.831, 0.847);
    QColor liveLabel = ui::rgb(0.82, 0.98, 0.898);
    QColor liveFill = ui::rgb(0.063, 0.725, 0.506, 0.14);
    QColor warningIcon = ui::rgb(0.984, 0.749, 0.141);
    QColor bannerText = ui::rgb(0.957, 0.957, 0.961);
    QColor capsuleText = ui::rgb(0.094, 0.094, 0.106);
    QColor gripDot = ui::rgb(0.32, 0.32, 0.36);

    static const BarPalette& shared() {
        static const BarPalette palette;
        return palette;
    }
};

}  // namespace orvane::bar

/*
 * Gives the history widgets one shared set of colours. They are inline functions, so several .cpp
 * files can include the header without duplicate definitions, and each call builds its QColor
 * anew. Callers turn them into style sheet text with ui::cssColor, or pass them to symbolLabel for
 * an icon.
 */
#pragma once
// The history window's own colours (sRGB, components from 0 to 1) and a symbol label. GUI
// thread only.

#include <QColor>
#include <QString>

#include "Orvane/ui/Colors.h"

// Only pointers to these appear below; a file that uses the label's members includes QLabel
// itself.
class QLabel;
class QWidget;

namespace orvane::history::palette {

using ui::rgb;

inline QColor winBg() {
    return rgb(0.086, 0.086, 0.102);
}
inline QColor chromeBg() {
    return rgb(0.098, 0.098, 0.122);
}
inline QColor cardBg() {
    return rgb(0.122, 0.122, 0.149);
}
inline QColor inputBg() {
    return rgb(0.067, 0.067, 0.082);
}
inline QColor emerald() {
    return rgb(0.204, 0.827, 0.600);
}
// The components of redTint() with 0.85 as a fourth; a change to one red usually concerns both.
inline QColor crimson() {
    return rgb(0.937, 0.267, 0.267, 0.85);
}
inline QColor textPrimary() {
    return rgb(0.98, 0.98, 0.98);
}
inline QColor textSecondary() {
    return rgb(0.631, 0.631, 0.667);
}
inline QColor textMuted() {
    return rgb(0.443, 0.443, 0.478);
}

inline QColor liveGreen() {
    return rgb(0.063, 0.725, 0.506);
}
inline QColor liveLabel() {
    return rgb(0.82, 0.98, 0.898);
}
inline QColor lightLabel() {
    return rgb(0.894, 0.894, 0.906);
}
// Text for emerald() fills, where a light label would be hard to read.
inline QColor darkGreenLabel() {
    return rgb(0.02, 0.18, 0.086);
}
inline QColor skyBlue() {
    return rgb(0.22, 0.741, 0.973);
}
inline QColor audioBlue() {
    return rgb(0.055, 0.647, 0.914);
}
inline QColor paleBlueLabel() {
    return rgb(0.878, 0.949, 0.996);
}
// The footer derives its button's fill from this at 0.1 and its border at 0.28.
inline QColor redTint() {
    return rgb(0.937, 0.267, 0.267);
}
inline QColor paleRedLabel() {
    return rgb(0.988, 0.647, 0.647);
}

inline QColor meetingBadgeText() {
    return rgb(0.49, 0.827, 0.988);
}
inline QColor micBadgeText() {
    return rgb(0.984, 0.749, 0.141);
}
inline QColor micBadgeTint() {
    return rgb(0.961, 0.62, 0.043);
}

}  // namespace orvane::history::palette

namespace orvane::history {

// A label showing the symbol `name`, `px` points high in `colour`.
QLabel* symbolLabel(const QString& name, double px, const QColor& colour, QWidget* parent);

}  // namespace orvane::history

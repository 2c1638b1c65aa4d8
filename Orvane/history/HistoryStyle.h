#pragma once
// The history window's colours, fonts and symbols. GUI thread only.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QLabel;
class QWidget;

namespace orvane::history {

// sRGB with components from 0 to 1.
inline QColor rgb(double red, double green, double blue, double alpha = 1.0) {
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green),
                            static_cast<float>(blue), static_cast<float>(alpha));
}
inline QColor white(double alpha) {
    return rgb(1, 1, 1, alpha);
}
// The same colour at another opacity.
inline QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

namespace palette {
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
}  // namespace palette

// `px` screen points in the system font, or its monospaced design.
QFont historyFont(double px, QFont::Weight weight = QFont::Normal, bool mono = false);

// A style-sheet colour: "rgba(r, g, b, a)".
QString css(const QColor& colour);

// The symbol `name` drawn `px` points high in `colour`.
QIcon historyIcon(const QString& name, double px, const QColor& colour);

// A label showing the symbol, its name kept in kSymbolProperty.
QLabel* symbolLabel(const QString& name, double px, const QColor& colour, QWidget* parent);

// The dynamic property that names the symbol a widget shows.
inline constexpr const char* kSymbolProperty = "symbolName";

}  // namespace orvane::history

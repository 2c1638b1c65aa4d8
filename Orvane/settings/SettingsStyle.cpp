#include "Orvane/settings/SettingsStyle.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace orvane::settings {

namespace palette {
namespace {
QColor rgb(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                            static_cast<float>(a));
}
}  // namespace

QColor winBg() {
    return rgb(0.086, 0.086, 0.102);
}
QColor chromeBg() {
    return rgb(0.098, 0.098, 0.122);
}
QColor cardBg() {
    return rgb(0.122, 0.122, 0.149);
}
QColor inputBg() {
    return rgb(0.071, 0.071, 0.086);
}
QColor emerald() {
    return rgb(0.204, 0.827, 0.6);
}
QColor emeraldDark() {
    return rgb(0.02, 0.18, 0.086);
}
QColor textPrimary() {
    return rgb(0.98, 0.98, 0.98);
}
QColor textSecondary() {
    return rgb(0.631, 0.631, 0.667);
}
QColor labelGrey() {
    return rgb(0.831, 0.831, 0.847);
}
QColor successText() {
    return rgb(0.82, 0.98, 0.898);
}
QColor failureText() {
    return rgb(0.988, 0.647, 0.647);
}
QColor systemRed() {
    return rgb(1.0, 0.271, 0.227);
}
QColor white(double opacity) {
    return rgb(1, 1, 1, opacity);
}
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}
}  // namespace palette

QFont settingsFont(double px, QFont::Weight weight, bool mono) {
    QFont font =
        mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QGuiApplication::font();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(px * 72.0 / dpi);
    font.setWeight(weight);
    return font;
}

QString css(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

QString literalText(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void applySymbol(QAbstractButton& button, const QString& name, double, const QColor&) {
    button.setProperty("symbolName", name);
}

void applySymbol(QLabel& label, const QString& name, double, const QColor&) {
    label.setProperty("symbolName", name);
}

}  // namespace orvane::settings

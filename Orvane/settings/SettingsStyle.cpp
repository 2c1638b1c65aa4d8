/*
 * Fixes the settings pages' colours as constants and passes fonts, colour strings and symbols on
 * to the shared ui helpers. Nothing is stored here: a colour is built anew on a call, and css()
 * turns it into the text that the pages put into their style sheets.
 */
#include "Orvane/settings/SettingsStyle.h"

#include "Orvane/ui/Colors.h"
#include "Orvane/ui/Font.h"
#include "Orvane/ui/IconProvider.h"

namespace orvane::settings {

namespace palette {
namespace {
using ui::rgb;
}  // namespace

// Components are fractions of 1: 0.086 is about 22 of 255.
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
// The ui:: qualifier matters here and in withOpacity(): the bare name would find the palette
// function itself and recurse without end.
QColor white(double opacity) {
    return ui::white(opacity);
}
QColor withOpacity(QColor color, double opacity) {
    return ui::withOpacity(color, opacity);
}
}  // namespace palette

QFont settingsFont(double px, QFont::Weight weight, bool mono) {
    return ui::uiFont(px, weight, mono);
}

QString css(const QColor& color) {
    return ui::cssColor(color);
}

void applySymbol(QAbstractButton& button, const QString& name, double px, const QColor& color) {
    ui::IconProvider::apply(button, name, px, color);
}

void applySymbol(QLabel& label, const QString& name, double px, const QColor& color) {
    ui::IconProvider::apply(label, name, px, color);
}

}  // namespace orvane::settings

#pragma once
// The settings window's palette, fonts and symbols. GUI thread only.

#include <QColor>
#include <QFont>
#include <QString>

class QAbstractButton;
class QLabel;

namespace orvane::settings {

namespace palette {
QColor winBg();
QColor chromeBg();
QColor cardBg();
QColor inputBg();
QColor emerald();
QColor emeraldDark();
QColor textPrimary();
QColor textSecondary();
// Row titles and secondary-button titles.
QColor labelGrey();
// Text on the selected chip and on a successful test's capsule.
QColor successText();
QColor failureText();
QColor systemRed();
QColor white(double opacity);
QColor withOpacity(QColor color, double opacity);
}  // namespace palette

// The system font (or its fixed-width design) at `px` device-independent pixels.
QFont settingsFont(double px, QFont::Weight weight, bool mono = false);
// "rgba(r, g, b, a)" for style sheets.
QString css(const QColor& color);

// Shows the named symbol on the widget and records the name for tests.
void applySymbol(QAbstractButton& button, const QString& name, double px, const QColor& color);
void applySymbol(QLabel& label, const QString& name, double px, const QColor& color);

}  // namespace orvane::settings

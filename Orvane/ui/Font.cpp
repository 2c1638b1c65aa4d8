#include "Orvane/ui/Font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace orvane::ui {

namespace {

double logicalDpi() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const double dpi = screen->logicalDotsPerInchY();
        if (dpi > 0) {
            return dpi;
        }
    }
    return 96.0;
}

}  // namespace

QFont uiFont(double px, QFont::Weight weight, bool mono) {
    QFont font = mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                      : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Point sizes keep fractions; pixel sizes are whole numbers.
    font.setPointSizeF(px * 72.0 / logicalDpi());
    font.setWeight(weight);
    return font;
}

}  // namespace orvane::ui

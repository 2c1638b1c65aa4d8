/*
 * Checks the small building blocks of the interface's look: fonts sized in fractional pixels,
 * colour helpers, rounded boxes and the dark palette. Fonts and colours are compared by value with
 * small tolerances, while the box is painted into an image and sampled at telling points.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include "Orvane/ui/Appearance.h"
#include "Orvane/ui/Colors.h"
#include "Orvane/ui/Font.h"

namespace orvane::ui {
namespace {

TEST(UiFont, keepsFractionalPixelSizesAndWeights) {
    // A point is 1/72 inch, so pixels are points × dpi / 72: at 96 dpi, 11.5 px is 8.625 pt. The
    // size is checked in points because QFont's pixel size is a whole number and would lose the
    // fraction.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    struct Case {
        double px;
        QFont::Weight weight;
        bool mono;
    };
    for (const Case& c : {Case{11.5, QFont::DemiBold, false}, Case{12.5, QFont::Medium, false},
                          Case{10, QFont::Bold, true}, Case{28, QFont::Normal, false}}) {
        const QFont font = uiFont(c.px, c.weight, c.mono);
        EXPECT_NEAR(font.pointSizeF() * dpi / 72.0, c.px, 1e-6);
        EXPECT_EQ(font.weight(), c.weight);
        // The desktop's own fixed or general font, whichever face the machine resolves it to.
        const QFont family = QFontDatabase::systemFont(c.mono ? QFontDatabase::FixedFont
                                                              : QFontDatabase::GeneralFont);
        EXPECT_EQ(font.family(), family.family());
        EXPECT_EQ(font.styleHint(), family.styleHint());
    }
}

TEST(Colors, mapsComponentsAndStyleSheetText) {
    const QColor fill = rgb(0.078, 0.078, 0.09, 0.92);
    EXPECT_NEAR(fill.redF(), 0.078, 1e-3);
    EXPECT_NEAR(fill.alphaF(), 0.92, 1e-3);
    EXPECT_EQ(cssColor(white(0.5)), "rgba(255, 255, 255, 0.5)");
    EXPECT_NEAR(withOpacity(rgb(0.961, 0.62, 0.043), 0.15).alphaF(), 0.15, 1e-3);
}

TEST(Colors, capsuleAndInsideBorderStayWithinTheRectangle) {
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter's scope ends before the image is read, so that painting on it has finished.
        QPainter painter(&image);
        paintRoundedBox(painter, QRectF(0, 0, 40, 20), kCapsule, Qt::black, Qt::white);
    }
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);    // the capsule's corner is open
    EXPECT_EQ(image.pixelColor(20, 10), Qt::black);  // the middle is filled
    // The fill is black, so any red in the top row comes from the white border. The threshold
    // leaves room for blending at the edge.
    EXPECT_GT(image.pixelColor(20, 0).red(), 100);   // the border is inside the top edge
    EXPECT_EQ(roundedPath(QRectF(0, 0, 40, 20), kCapsule).boundingRect(), QRectF(0, 0, 40, 20));
}

TEST(Appearance, darkPaletteKeepsDisabledTextApart) {
    const QPalette palette = darkPalette();
    EXPECT_LT(palette.color(QPalette::Window).lightness(), 40);
    EXPECT_GT(palette.color(QPalette::WindowText).lightness(), 200);
    // Disabled text must differ both from enabled text, or it would look usable, and from the
    // window colour, or it would vanish.
    EXPECT_NE(palette.color(QPalette::Disabled, QPalette::ButtonText),
              palette.color(QPalette::Active, QPalette::ButtonText));
    EXPECT_NE(palette.color(QPalette::Disabled, QPalette::ButtonText),
              palette.color(QPalette::Window));
}

}  // namespace
}  // namespace orvane::ui

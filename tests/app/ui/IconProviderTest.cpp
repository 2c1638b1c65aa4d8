/*
 * Renders IconProvider symbols to images and judges them by their pixels: size, colour, amount of
 * ink, and holes that must stay open. inkedPixels() does the counting and reports wrongly coloured
 * pixels as test failures along the way. The last test also applies symbols to real widgets and
 * reads back the name recorded on each.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QToolButton>

#include "Orvane/ui/IconProvider.h"

namespace orvane::ui {
namespace {

// Counts pixels with some ink, and checks that all ink has the requested colour.
int inkedPixels(const QImage& image, const QColor& expected) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Faint edge pixels are neither counted nor checked for colour; ink here means nearly
            // opaque.
            if (pixel.alpha() > 200) {
                ++inked;
                // The tolerance of 2 absorbs rounding in the stored colour. EXPECT lets the count
                // go on after a mismatch.
                EXPECT_NEAR(pixel.red(), expected.red(), 2);
                EXPECT_NEAR(pixel.green(), expected.green(), 2);
                EXPECT_NEAR(pixel.blue(), expected.blue(), 2);
            }
        }
    }
    return inked;
}

TEST(IconProvider, drawsEverySymbolTheWindowsNameInTheGivenColour) {
    const QStringList used = {"info.circle.fill",
                              "exclamationmark.triangle.fill",
                              "stop.fill",
                              "play.fill",
                              "speaker.wave.2.fill",
                              "speaker.slash",
                              "mic.fill",
                              "mic.slash",
                              "sidebar.right",
                              "square.and.arrow.up",
                              "gearshape",
                              "minus",
                              "xmark",
                              "waveform",
                              "magnifyingglass",
                              "checkmark",
                              "doc.on.doc",
                              "doc.text",
                              "headphones",
                              "lock.fill",
                              "trash",
                              "text.bubble",
                              "bolt.fill",
                              "checkmark.circle.fill"};
    const QColor amber = QColor::fromRgbF(0.961f, 0.62f, 0.043f);
    for (const QString& name : used) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(IconProvider::has(name));
        const QImage image = IconProvider::pixmap(name, 24, amber, 2.0).toImage();
        // 24 points at scale 2.0 give 48 pixels a side.
        EXPECT_EQ(image.size(), QSize(48, 48));
        // Of 2304 pixels, integer division puts the limits at 57 and 2073, both exclusive, so 58
        // to 2072 inked pixels pass.
        const int inked = inkedPixels(image, amber);
        // Visible, yet not a solid block: every glyph has a shape.
        EXPECT_GT(inked, 48 * 48 / 40);
        EXPECT_LT(inked, 48 * 48 * 9 / 10);
    }
    // has() above covers names missing from the provider; equal counts catch a symbol added there
    // but not to `used`. A new symbol needs an entry in both.
    EXPECT_EQ(IconProvider::names().size(), used.size());
}

TEST(IconProvider, knockedOutDetailsStayTransparent) {
    // The "i" of the filled info circle is cut out of the disc, not painted over it.
    const QImage image = IconProvider::pixmap("info.circle.fill", 24, Qt::white).toImage();
    // (12, 14) falls on the letter near the centre, (5, 12) on the disc to its left.
    EXPECT_EQ(image.pixelColor(12, 14).alpha(), 0);
    EXPECT_EQ(image.pixelColor(5, 12).alpha(), 255);
}

TEST(IconProvider, unknownSymbolIsTransparentAndWidgetsRecordTheirSymbol) {
    const QImage blank = IconProvider::pixmap("no.such.symbol", 16, Qt::white).toImage();
    // A fully transparent image has no pixel past the alpha test, so no colour comparison runs
    // either.
    EXPECT_EQ(inkedPixels(blank, Qt::white), 0);
    EXPECT_FALSE(IconProvider::has("no.such.symbol"));

    QToolButton button;
    IconProvider::apply(button, "gearshape", 12.5, Qt::white);
    EXPECT_EQ(IconProvider::symbolOf(button), "gearshape");
    // An icon size is held in whole pixels, so 12.5 comes out as 13.
    EXPECT_EQ(button.iconSize(), QSize(13, 13));
    QLabel label;
    IconProvider::apply(label, "lock.fill", 13, Qt::white);
    EXPECT_EQ(IconProvider::symbolOf(label), "lock.fill");
    EXPECT_FALSE(label.pixmap().isNull());
}

}  // namespace
}  // namespace orvane::ui

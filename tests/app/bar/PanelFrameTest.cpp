/*
 * Checks the geometry behind the bar panel: choosing its first frame, writing and reading a
 * rectangle as text, and converting between bottom-left and Qt coordinates. The first frame comes
 * from the saved text when that parses and is large enough, and otherwise from a default worked
 * out from the visible screen.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Orvane/bar/PanelFrame.h"

namespace orvane::bar {
namespace {

TEST(PanelFrame, initialFrameFromSavedTextOrTheVisibleScreen) {
    struct Case {
        const char* name;
        std::optional<std::string> saved;
        std::optional<QRectF> visible;
        QRectF expected;
    };
    const QRectF laptop(0, 25, 1440, 875);
    // The default width of 840 is centred in 1440, so x is 300, and it sits 48 above the area's
    // lower edge, so y is 25 + 48 = 73. On an 800-wide screen it shrinks to 720, which leaves 40
    // on each side.
    const Case cases[] = {
        {"default above the bottom panel", std::nullopt, laptop, QRectF(300, 73, 840, 186)},
        {"narrow screen", std::nullopt, QRectF(0, 0, 800, 600), QRectF(40, 48, 720, 186)},
        {"no screen", std::nullopt, std::nullopt, QRectF(300, 48, 840, 186)},
        {"too narrow saved", "{{100, 200}, {639, 300}}", laptop, QRectF(300, 73, 840, 186)},
        {"too low saved", "{{100, 200}, {900, 151.5}}", laptop, QRectF(300, 73, 840, 186)},
        {"smallest saved", "{{100, 200}, {640, 152}}", laptop, QRectF(100, 200, 640, 152)},
        {"no spaces, negative origin", "{{-1200.5,40},{700,200}}", laptop,
         QRectF(-1200.5, 40, 700, 200)},
        {"not a rectangle", "hello", laptop, QRectF(300, 73, 840, 186)},
        {"trailing junk", "{{100, 200}, {640, 152}}x", laptop, QRectF(300, 73, 840, 186)},
        {"not a number", "{{100, 200}, {nan, 152}}", laptop, QRectF(300, 73, 840, 186)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(initialPanelFrame(c.saved, c.visible), c.expected);
    }
}

TEST(PanelFrame, textFormRoundTripsWithShortestNumbers) {
    EXPECT_EQ(formatRectText(QRectF(350, 78, 840, 186)), "{{350, 78}, {840, 186}}");
    // In doubles 0.1 + 0.2 is not 0.3, so the text needs 17 digits to read back as the same value.
    const QRectF odd(0.1 + 0.2, -42.125, 640.5, 1e-3);
    EXPECT_EQ(formatRectText(odd), "{{0.30000000000000004, -42.125}, {640.5, 0.001}}");
    EXPECT_EQ(parseRectText(formatRectText(odd)), odd);
    EXPECT_EQ(parseRectText(""), QRectF());
}

TEST(PanelFrame, convertsBetweenBottomLeftAndQtCoordinates) {
    const QRectF primary(0, 0, 1440, 900);
    // The default frame on a 1440 × 900 screen sits 48 above its bottom edge.
    EXPECT_EQ(toQtRect(QRectF(300, 48, 840, 186), primary), QRectF(300, 666, 840, 186));
    // A second monitor left of the primary one keeps negative x.
    const QRectF left(-1920, 100, 800, 200);
    // The y axis flips through the primary screen's height: 900 - 100 - 200 = 600.
    EXPECT_EQ(toQtRect(left, primary), QRectF(-1920, 600, 800, 200));
    EXPECT_EQ(toBottomLeftRect(toQtRect(left, primary), primary), left);
    // A primary screen that does not start at the origin.
    const QRectF shifted(1920, 0, 1280, 1024);
    // Here x is 2000 - 1920 = 80 and y is 1024 - 824 - 152 = 48.
    EXPECT_EQ(toBottomLeftRect(QRectF(2000, 824, 640, 152), shifted), QRectF(80, 48, 640, 152));
}

}  // namespace
}  // namespace orvane::bar

/*
 * Picks the panel's first frame and turns frames into stored text and back. Stored frames measure
 * y upwards from the bottom of the primary screen, while Qt measures it downwards from the top.
 * The text functions and initialPanelFrame() do not convert, so a Qt rectangle must pass through
 * toBottomLeftRect() before it is stored, and a chosen frame through toQtRect() before it is
 * applied.
 */
#include "Orvane/bar/PanelFrame.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <regex>

namespace orvane::bar {

namespace {

std::string shortest(double value) {
    if (value == 0) {
        return "0";  // also for -0
    }
    char buffer[64];
    // Without a precision, to_chars writes the fewest characters that read back as the same value,
    // at most 24, so the buffer cannot run out.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

constexpr double kFallbackWidth = 1440;
constexpr double kFallbackHeight = 900;
constexpr double kHorizontalMargin = 80;
constexpr double kLargestDefaultWidth = 840;
constexpr double kDefaultHeight = 186;
constexpr double kBottomGap = 48;

}  // namespace

std::string formatRectText(const QRectF& rect) {
    return "{{" + shortest(rect.x()) + ", " + shortest(rect.y()) + "}, {" + shortest(rect.width()) +
           ", " + shortest(rect.height()) + "}}";
}

QRectF parseRectText(std::string_view text) {
    static const std::regex form(
        R"(\s*\{\s*\{\s*([^,{}\s]+)\s*,\s*([^,{}\s]+)\s*\}\s*,\s*\{\s*([^,{}\s]+)\s*,\s*([^,{}\s]+)\s*\}\s*\}\s*)");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_match(text.begin(), text.end(), match, form)) {
        return {};
    }
    double values[4];
    for (int i = 0; i < 4; ++i) {
        const auto& group = match[i + 1];
        const char* first = &*group.first;
        const char* last = first + group.length();
        const auto result = std::from_chars(first, last, values[i]);
        // Refuses leftovers such as the px in 12px, and also inf and nan, which from_chars
        // accepts.
        if (result.ec != std::errc() || result.ptr != last || !std::isfinite(values[i])) {
            return {};
        }
    }
    return QRectF(values[0], values[1], values[2], values[3]);
}

QRectF initialPanelFrame(const std::optional<std::string>& savedText,
                         const std::optional<QRectF>& visibleFrame) {
    if (savedText) {
        const QRectF saved = parseRectText(*savedText);
        // A failed parse gives a rectangle of width 0, which this test turns down as well.
        if (saved.width() >= kPanelMinWidth && saved.height() >= kPanelMinHeight) {
            return saved;
        }
    }
    const QRectF visible = visibleFrame.value_or(QRectF(0, 0, kFallbackWidth, kFallbackHeight));
    // A visible frame 1440 wide gives min(1360, 840) = 840 and x = 720 - 420 = 300; one 900 wide
    // gives 820 and x = 40.
    const double width = std::min(visible.width() - kHorizontalMargin, kLargestDefaultWidth);
    const double x = visible.center().x() - width / 2;
    // In the stored convention the visible frame's bottom edge is its smallest y.
    const double y = visible.y() + kBottomGap;
    return QRectF(x, y, width, kDefaultHeight);
}

QRectF toQtRect(const QRectF& bottomLeftRect, const QRectF& primaryScreen) {
    const double x = primaryScreen.x() + bottomLeftRect.x();
    // The height is subtracted because y moves from the bottom edge to the top one: on a screen
    // 900 high, y 48 with height 186 becomes 666.
    const double y =
        primaryScreen.y() + primaryScreen.height() - bottomLeftRect.y() - bottomLeftRect.height();
    return QRectF(x, y, bottomLeftRect.width(), bottomLeftRect.height());
}

QRectF toBottomLeftRect(const QRectF& qtRect, const QRectF& primaryScreen) {
    const double x = qtRect.x() - primaryScreen.x();
    // The same flip undoes itself, 900 - 666 - 186 = 48, provided the same primary screen is
    // passed.
    const double y = primaryScreen.y() + primaryScreen.height() - qtRect.y() - qtRect.height();
    return QRectF(x, y, qtRect.width(), qtRect.height());
}

}  // namespace orvane::bar

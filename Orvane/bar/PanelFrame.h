#pragma once
// The floating bar's frame rules, without widgets: the stored text form of a frame, the first
// frame at launch, and the conversion between the stored convention (origin at the bottom-left
// of the primary screen, y upwards) and Qt's (origin top-left, y downwards). Plain values: any
// thread.

#include <QRectF>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::bar {

// Preferences key of the saved frame, a text such as "{{300, 73}, {840, 186}}".
inline constexpr const char* kPanelFrameKey = "orvane.floatingBar.frame.v3";

inline constexpr double kPanelMinWidth = 640;
inline constexpr double kPanelMinHeight = 152;
inline constexpr double kPanelMaxWidth = 1400;
inline constexpr double kPanelMaxHeight = 460;

// "{{x, y}, {width, height}}" with the shortest numbers that read back the same.
std::string formatRectText(const QRectF& rect);
// The rectangle of formatRectText's form (spaces optional); anything else gives the zero
// rectangle.
QRectF parseRectText(std::string_view text);

// The frame to open with, in the stored convention: the saved text when it parses to at least
// the minimum size, else a default centred near the bottom of `visibleFrame` (the primary
// screen's area without panels and docks; a 1440 × 900 screen when there is none).
QRectF initialPanelFrame(const std::optional<std::string>& savedText,
                         const std::optional<QRectF>& visibleFrame);

// Conversions against the primary screen's full geometry in Qt coordinates.
QRectF toQtRect(const QRectF& bottomLeftRect, const QRectF& primaryScreen);
QRectF toBottomLeftRect(const QRectF& qtRect, const QRectF& primaryScreen);

}  // namespace orvane::bar

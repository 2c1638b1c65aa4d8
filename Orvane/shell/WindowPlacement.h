#pragma once
// Where a settings or history window opens so that the floating bar, which stays above every
// window, does not cover it. Pure geometry in screen coordinates (Qt's: y grows downwards); any
// thread.

#include <QRect>
#include <QSize>

namespace orvane::shell {

// Space kept between the window and the bar.
inline constexpr int kBarClearance = 12;

// `window` (its frame, title bar included) moved up or down, as little as it takes, into the
// part of `available` above or below `bar`, where the bar does not cover it; shrunk in height
// (no lower than `minimumHeight`, the frame's smallest height) when neither part holds it
// whole. A window the bar does not touch stays where it is. Where no part holds even the
// smallest window, it goes to the top of the larger part, its title bar in reach.
QRect placeClearOfBar(const QRect& window, const QRect& bar, const QRect& available,
                      int minimumHeight);

}  // namespace orvane::shell

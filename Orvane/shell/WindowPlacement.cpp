#include "Orvane/shell/WindowPlacement.h"

#include <algorithm>

namespace orvane::shell {

QRect placeClearOfBar(const QRect& window, const QRect& bar, const QRect& available,
                      int minimumHeight) {
    if (!window.intersects(bar.adjusted(0, -kBarClearance, 0, kBarClearance))) {
        return window;
    }
    // The free bands above and below the bar, as [top, bottom) rows.
    const int aboveTop = available.top();
    const int aboveBottom = bar.top() - kBarClearance;
    const int belowTop = bar.top() + bar.height() + kBarClearance;
    const int belowBottom = available.top() + available.height();
    const int aboveSpace = std::max(aboveBottom - aboveTop, 0);
    const int belowSpace = std::max(belowBottom - belowTop, 0);

    QRect placed = window;
    const int height = window.height();
    if (height <= aboveSpace) {
        placed.moveTop(std::clamp(window.top(), aboveTop, aboveBottom - height));
    } else if (height <= belowSpace) {
        placed.moveTop(std::clamp(window.top(), belowTop, belowBottom - height));
    } else if (aboveSpace >= belowSpace) {
        placed.setHeight(std::max(aboveSpace, std::min(minimumHeight, height)));
        placed.moveTop(aboveTop);
    } else {
        placed.setHeight(std::max(belowSpace, std::min(minimumHeight, height)));
        placed.moveTop(belowTop);
    }
    return placed;
}

}  // namespace orvane::shell

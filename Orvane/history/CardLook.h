#pragma once
// How one transcript card looks at a given width: where its time, channel badge, copy button,
// original and translation go, how high it is, and its painting. The list paints its rows with
// it and the card widget laid over the row under the pointer places its parts with it, so the
// two look the same. GUI thread only.

#include <QFont>
#include <QRect>
#include <QString>
#include <string_view>

#include "core/transcript/TranscriptSegment.h"

class QPainter;

namespace orvane::history {

// What a card shows.
struct CardContent {
    QString timeText;
    TranscriptSegment::Channel channel = TranscriptSegment::Channel::meeting;
    QString original;
    QString translated;  // none when empty
    bool isLive = false;
};

struct CardFonts {
    QFont time;
    QFont badge;
    QFont original;
    QFont translation;
    // Made once, on first use.
    static const CardFonts& shared();
};

struct CardLayout {
    static constexpr int kPadding = 14;
    static constexpr int kSpacing = 6;
    static constexpr int kHeaderSpacing = 8;
    static constexpr int kBadgeHeight = 20;
    static constexpr int kBadgePadding = 8;
    static constexpr int kCopyButtonSize = 22;
    static constexpr int kRadius = 12;
    static constexpr double kCopySymbolSize = 11.5;

    // In the card's own coordinates. `translation` is empty when there is none.
    QRect time;
    QRect badge;
    QRect copyButton;
    QRect original;
    QRect translation;
    int height = 0;

    static CardLayout compute(int width, const CardContent& content);
    // The height alone, which depends on the texts only.
    static int heightFor(int width, const QString& original, const QString& translated);
    // A guess at heightFor without laying the texts out: their characters' usual widths
    // (CJK twice as wide) filled into lines. For cards not in view.
    static int estimatedHeightFor(int width, std::string_view original,
                                  std::string_view translated);
};

enum class CardParts {
    all,         // a painted row
    background,  // box, time and badge: the card widget draws its texts and button itself
};

// Paints the card into `rect` of `painter`.
void paintCard(QPainter& painter, const QRect& rect, const CardContent& content,
               const CardLayout& layout, CardParts parts);

}  // namespace orvane::history

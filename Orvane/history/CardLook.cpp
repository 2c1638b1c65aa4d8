/*
 * Works out where the parts of a transcript card go at a given width, and paints them there. The
 * exact path wraps the texts with font metrics, either into rectangles or into a height alone; the
 * quick path replaces the wrapping with a count over the characters. All three sums use the same
 * padding, spacing and header height, so a change to the card's structure has to be made in each
 * of them. Painting measures no text: it draws into a layout computed beforehand, which has to
 * belong to the same content and width. Fonts, header height and character widths are made on
 * first use and then kept.
 */
#include "Orvane/history/CardLook.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "Orvane/history/HistoryRules.h"
#include "Orvane/history/HistoryStyle.h"
#include "Orvane/ui/Colors.h"
#include "Orvane/ui/Font.h"
#include "Orvane/ui/IconProvider.h"

namespace orvane::history {
namespace {

// Shared by measuring and drawing, so that text wraps at the same places in both; with different
// flags it could outgrow the rectangle measured for it.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
constexpr int kUnbounded = 1 << 24;

int wrappedHeight(const QFont& font, int width, const QString& text) {
    const QFontMetrics metrics(font);
    const int height =
        metrics.boundingRect(QRect(0, 0, width, kUnbounded), kTextFlags, text).height();
    // An empty text still takes up one line.
    return std::max(height, metrics.height());
}

int headerHeight() {
    // The tallest of the three header parts, so that centring the others never gives a negative
    // offset.
    static const int height = std::max({CardLayout::kCopyButtonSize, CardLayout::kBadgeHeight,
                                        QFontMetrics(CardFonts::shared().time).height()});
    return height;
}

// The usual advance of a character in `font`: of Latin text, and of a wide (CJK) character.
struct CharacterWidths {
    double narrow;
    double wide;
    int lineSpacing;
    int lineHeight;
    static CharacterWidths of(const QFont& font) {
        const QFontMetricsF metrics(font);
        const QString sample =
            QStringLiteral("The quick brown fox jumps over the lazy dog, 1234. ");
        // An average over letters, spaces, digits and punctuation, kept as a fraction because a
        // rounding error would add up along a line.
        return {metrics.horizontalAdvance(sample) / static_cast<double>(sample.size()),
                metrics.horizontalAdvance(QChar(0x4E2D)), QFontMetrics(font).lineSpacing(),
                QFontMetrics(font).height()};
    }
};

// How many lines `text` fills at `width`, from its characters alone. UTF-8 lead bytes tell the
// wide ones: U+2E80 onwards in three bytes (CJK, kana, Hangul, full-width forms) and the
// supplementary planes.
int estimatedLines(std::string_view text, const CharacterWidths& widths, int width) {
    double line = 0;
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Empty lines count too: "a\n\nb" gives 3.
        if (byte == '\n') {
            ++lines;
            line = 0;
            continue;
        }
        if ((byte & 0xC0) == 0x80) {
            continue;  // a continuation byte
        }
        // 0xEE is left out, so private-use characters count as narrow. After 0xE2 the second byte
        // decides: an ellipsis (E2 80 A6) is narrow, while U+2E80 (E2 BA 80) is wide. The length
        // check keeps a text cut off after 0xE2 from being read past its end.
        const bool wide = byte >= 0xF0 || (byte >= 0xE3 && byte <= 0xED) || byte == 0xEF ||
                          (byte == 0xE2 && i + 1 < text.size() &&
                           static_cast<unsigned char>(text[i + 1]) >= 0xBA);
        line += wide ? widths.wide : widths.narrow;
        if (line > width) {
            ++lines;
            line = wide ? widths.wide : widths.narrow;
        }
    }
    return lines;
}

int estimatedTextHeight(std::string_view text, const CharacterWidths& widths, int width) {
    const int lines = estimatedLines(text, widths, width);
    // Line spacing includes the gap between lines, which the first line doesn't need: three lines
    // of height 18 and spacing 20 make 18 + 2 * 20 = 58.
    return widths.lineHeight + (lines - 1) * widths.lineSpacing;
}

// Both the badge's width and its painted text come from here, so they can't disagree.
QString badgeText(TranscriptSegment::Channel channel) {
    return QString::fromStdString(channelBadgeText(channel));
}

}  // namespace

const CardFonts& CardFonts::shared() {
    // Filled by position: time, badge, original, translation. Reordering the struct's fields would
    // silently swap the fonts.
    static const CardFonts fonts{ui::uiFont(11, QFont::DemiBold, true),
                                 ui::uiFont(10.5, QFont::DemiBold), ui::uiFont(12.5),
                                 ui::uiFont(14.5, QFont::DemiBold)};
    return fonts;
}

// Has to equal the height that compute() reaches. With a header of 22, an original of 18 and a
// translation of 20: 14 + 22 + 6 + 18 + 14 = 74, plus 6 + 20 = 100.
int CardLayout::heightFor(int width, const QString& original, const QString& translated) {
    const CardFonts& fonts = CardFonts::shared();
    // Cards no wider than both paddings (28) still get a text width of 1, not zero or less.
    const int textWidth = std::max(1, width - 2 * kPadding);
    int height = kPadding + headerHeight() + kSpacing +
                 wrappedHeight(fonts.original, textWidth, original) + kPadding;
    if (!translated.isEmpty()) {
        height += kSpacing + wrappedHeight(fonts.translation, textWidth, translated);
    }
    return height;
}

int CardLayout::estimatedHeightFor(int width, std::string_view original,
                                   std::string_view translated) {
    static const CharacterWidths originalWidths = CharacterWidths::of(CardFonts::shared().original);
    static const CharacterWidths translationWidths =
        CharacterWidths::of(CardFonts::shared().translation);
    const int textWidth = std::max(1, width - 2 * kPadding);
    int height = kPadding + headerHeight() + kSpacing +
                 estimatedTextHeight(original, originalWidths, textWidth) + kPadding;
    if (!translated.empty()) {
        height += kSpacing + estimatedTextHeight(translated, translationWidths, textWidth);
    }
    return height;
}

CardLayout CardLayout::compute(int width, const CardContent& content) {
    const CardFonts& fonts = CardFonts::shared();
    CardLayout layout;
    const int header = headerHeight();
    const int textWidth = std::max(1, width - 2 * kPadding);

    const QFontMetrics timeMetrics(fonts.time);
    const int timeHeight = timeMetrics.height();
    layout.time = QRect(kPadding, kPadding + (header - timeHeight) / 2,
                        timeMetrics.horizontalAdvance(content.timeText), timeHeight);
    const int badgeWidth =
        QFontMetrics(fonts.badge).horizontalAdvance(badgeText(content.channel)) + 2 * kBadgePadding;
    // QRect::right() is left + width - 1, hence the + 1. A time at 14 that is 40 wide has its
    // right at 53, so the badge starts at 62. The bottoms below are handled the same way.
    layout.badge = QRect(layout.time.right() + 1 + kHeaderSpacing,
                         kPadding + (header - kBadgeHeight) / 2, badgeWidth, kBadgeHeight);
    layout.copyButton =
        QRect(width - kPadding - kCopyButtonSize, kPadding + (header - kCopyButtonSize) / 2,
              kCopyButtonSize, kCopyButtonSize);

    int top = kPadding + header + kSpacing;
    layout.original =
        QRect(kPadding, top, textWidth, wrappedHeight(fonts.original, textWidth, content.original));
    top = layout.original.bottom() + 1;
    // Without a translation its rectangle stays empty and no gap is added.
    if (!content.translated.isEmpty()) {
        top += kSpacing;
        layout.translation = QRect(kPadding, top, textWidth,
                                   wrappedHeight(fonts.translation, textWidth, content.translated));
        top = layout.translation.bottom() + 1;
    }
    layout.height = top + kPadding;
    return layout;
}

void paintCard(QPainter& painter, const QRect& rect, const CardContent& content,
               const CardLayout& layout, CardParts parts) {
    const CardFonts& fonts = CardFonts::shared();
    const bool live = content.isLive;
    painter.save();
    // The layout is in the card's own coordinates, so moving the origin places all the parts. The
    // box takes its size from `rect`, the parts from `layout`, so both need the same size.
    painter.translate(rect.topLeft());
    ui::paintRoundedBox(painter, QRectF(0, 0, rect.width(), rect.height()), CardLayout::kRadius,
                        live ? ui::withOpacity(palette::liveGreen(), 0.08) : palette::cardBg(),
                        live ? ui::withOpacity(palette::emerald(), 0.35) : ui::white(0.06));

    painter.setFont(fonts.time);
    painter.setPen(live ? palette::emerald() : palette::textMuted());
    painter.drawText(layout.time, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     content.timeText);

    const bool mic = content.channel == TranscriptSegment::Channel::myMic;
    ui::paintRoundedBox(painter, QRectF(layout.badge), ui::kCapsule,
                        ui::withOpacity(mic ? palette::micBadgeTint() : palette::skyBlue(), 0.14));
    painter.setFont(fonts.badge);
    painter.setPen(mic ? palette::micBadgeText() : palette::meetingBadgeText());
    painter.drawText(layout.badge, Qt::AlignCenter | Qt::TextSingleLine,
                     badgeText(content.channel));

    if (parts == CardParts::all) {
        // The same pixmap the card widget's button shows, on whole pixels, so both look alike.
        static const QPixmap symbol =
            ui::IconProvider::pixmap(QStringLiteral("doc.on.doc"), CardLayout::kCopySymbolSize,
                                     palette::textMuted(), painter.device()->devicePixelRatioF());
        // A pixmap's size is in device pixels, while positions here are logical: 24 pixels at a
        // ratio of 2 are 12. Centring with the raw size would shift the symbol up and left on a
        // scaled screen.
        const QSize size = (QSizeF(symbol.size()) / symbol.devicePixelRatio()).toSize();
        const QRect box(QPoint(0, 0), size);
        painter.drawPixmap(box.translated(layout.copyButton.center() - box.center()), symbol);
        painter.setFont(fonts.original);
        painter.setPen(palette::textSecondary());
        painter.drawText(layout.original, kTextFlags, content.original);
        if (!content.translated.isEmpty()) {
            painter.setFont(fonts.translation);
            painter.setPen(palette::textPrimary());
            painter.drawText(layout.translation, kTextFlags, content.translated);
        }
    }
    // Undoes the moved origin, font and pen, so the next card painted with this painter starts
    // from the caller's state.
    painter.restore();
}

}  // namespace orvane::history

/*
 * Shows wrapped text that loses its beginning when it needs more than the allowed number of lines.
 * elideHead() finds the cut by laying out trial texts, and both measuring and painting go through
 * it, so the height reserved is that of the text drawn. A change of text, font, spacing, line
 * limit or width leads to heightChanged(), which fixes the widget's height again for its current
 * width.
 */
#include "Orvane/bar/HeadElidedText.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace orvane::bar {

namespace {

const QString kEllipsis = QStringLiteral("…");

QTextOption wrapping() {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Lays `text` out in lines of `width`; calls `line` for each with its index.
template <typename OnLine>
int layOut(QTextLayout& layout, double width, OnLine&& onLine) {
    layout.setTextOption(wrapping());
    layout.beginLayout();
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line holds no text until it is given a width, so this must come before the callback
        // reads its height.
        line.setLineWidth(width);
        onLine(line, count);
        ++count;
    }
    layout.endLayout();
    return count;
}

}  // namespace

HeadElidedText::HeadElidedText(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int HeadElidedText::lineCount(const QString& text, const QFont& font, double width) {
    if (text.isEmpty()) {
        return 1;
    }
    QTextLayout layout(text, font);
    return std::max(1, layOut(layout, std::max(width, 1.0), [](QTextLine&, int) {}));
}

QString HeadElidedText::elideHead(const QString& text, const QFont& font, double width,
                                  int maxLines) {
    if (lineCount(text, font, width) <= maxLines) {
        return text;
    }
    // The smallest start index whose "…" + tail still fits.
    qsizetype low = 1;
    // Halves the range between 1, as the whole text is known not to fit, and the text's length,
    // which leaves only the ellipsis. It relies on a later start not needing more lines. With 8
    // characters, 4 is tried first; if it fits, 2 is next; if that fails, 3 decides between
    // starting at 3 and at 4.
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        if (lineCount(kEllipsis + text.mid(mid), font, width) <= maxLines) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    qsizetype start = low;
    // Never split a surrogate pair.
    if (start < text.size() && text.at(start).isLowSurrogate()) {
        // Moves forward, not back, because the tail may get shorter but not longer.
        ++start;
    }
    return kEllipsis + text.mid(start);
}

void HeadElidedText::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    heightChanged();
    update();
}

QString HeadElidedText::shownText() const {
    return elideHead(text_, font(), width(), maxLines_);
}

void HeadElidedText::setColor(const QColor& color) {
    if (color != color_) {
        color_ = color;
        update();
    }
}

void HeadElidedText::setMaxLines(int lines) {
    maxLines_ = std::max(1, lines);
    heightChanged();
}

void HeadElidedText::setLineSpacing(double spacing) {
    lineSpacing_ = spacing;
    heightChanged();
}

void HeadElidedText::heightChanged() {
    // A fixed height for the current width, renewed on every change and resize: layouts then
    // never guess the height of a text that wraps.
    const int height = heightForWidth(width() > 0 ? width() : 200);
    // setFixedHeight() can cause a resize event, which comes back here; the comparison ends that
    // loop. The minimum is compared too, because a widget can have the right height without being
    // fixed to it.
    if (height != this->height() || minimumHeight() != height) {
        setFixedHeight(height);
    }
}

void HeadElidedText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    heightChanged();
}

void HeadElidedText::setTextFont(const QFont& font) {
    if (font != this->font()) {
        setFont(font);
        heightChanged();
        update();
    }
}

int HeadElidedText::heightForWidth(int width) const {
    return heightFor(width, maxLines_);
}

int HeadElidedText::heightFor(int width, int lines) const {
    // Measured on the laid-out lines: a fallback font (CJK) makes a line taller than the
    // primary font's metrics say.
    const QString shown = elideHead(text_, font(), width, lines);
    // A space stands in for empty text, so the widget keeps the height of one line.
    QTextLayout layout(shown.isEmpty() ? QStringLiteral(" ") : shown, font());
    double height = 0;
    layOut(layout, std::max(width, 1), [&](QTextLine& line, int index) {
        if (index < lines) {
            // Spacing goes only between lines: two lines of 18 with a spacing of 3 give 18 + 21 =
            // 39.
            height += line.height() + (index > 0 ? lineSpacing_ : 0);
        }
    });
    return static_cast<int>(std::ceil(height));
}

QSize HeadElidedText::sizeHint() const {
    return QSize(200, heightForWidth(width() > 0 ? width() : 200));
}

QSize HeadElidedText::minimumSizeHint() const {
    return QSize(0, sizeHint().height());
}

void HeadElidedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(color_);
    QTextLayout layout(shownText(), font());
    double y = 0;
    layOut(layout, width(), [&](QTextLine& line, int) {
        // Each line is moved below the one before; with the numbers from heightFor() the second
        // starts at 21.
        line.setPosition(QPointF(0, y));
        y += line.height() + lineSpacing_;
    });
    layout.draw(&painter, QPointF(0, 0));
}

}  // namespace orvane::bar

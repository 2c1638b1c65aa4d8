/*
 * Shows either a placeholder or an original line with its translation, and decides how many whole
 * lines of each fit. A snapshot passes through bodyContent into the three text widgets, and
 * fitLines then sets their line limits and visibility from the current size. The two flags stored
 * by sync steer both fitLines and oneLineHeight, so a later resize refits the same content without
 * a new snapshot.
 */
#include "Orvane/bar/SubtitleBody.h"

#include <QVBoxLayout>

#include "Orvane/bar/BarPalette.h"
#include "Orvane/bar/HeadElidedText.h"
#include "Orvane/ui/Font.h"

namespace orvane::bar {

namespace {
constexpr int kPaddingH = 16;
constexpr int kPaddingV = 12;
constexpr int kSpacing = 6;
constexpr int kPlaceholderLines = 2;
constexpr int kOriginalLines = 2;
constexpr int kTranslationLines = 3;
}  // namespace

SubtitleBody::SubtitleBody(QWidget* parent) : WindowDragArea(parent) {
    const BarPalette& p = BarPalette::shared();
    // Takes what the other rows leave, down to nothing: the window never grows for it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPaddingH, kPaddingV, kPaddingH, kPaddingV);
    column->setSpacing(kSpacing);

    placeholder_ = new HeadElidedText(this);
    placeholder_->setTextFont(ui::uiFont(13.5));
    placeholder_->setColor(p.textMuted);
    placeholder_->setMaxLines(kPlaceholderLines);
    original_ = new HeadElidedText(this);
    original_->setColor(p.textSecondary);
    original_->setMaxLines(kOriginalLines);
    original_->setLineSpacing(3);
    translation_ = new HeadElidedText(this);
    translation_->setColor(p.textPrimary);
    translation_->setMaxLines(kTranslationLines);
    translation_->setLineSpacing(4);
    column->addWidget(placeholder_);
    column->addWidget(original_);
    column->addWidget(translation_);
    // The stretch takes the spare height, so the texts stay together at the top.
    column->addStretch(1);
}

void SubtitleBody::sync(const BarSnapshot& snapshot) {
    const BodyContent body = bodyContent(snapshot);
    isPlaceholder_ = body.isPlaceholder;
    // An empty translation counts as none, so it takes no line and no spacing in fitLines.
    hasTranslation_ = !body.isPlaceholder && !body.translation.empty();
    if (body.isPlaceholder) {
        placeholder_->setText(QString::fromStdString(body.placeholder));
    } else {
        original_->setTextFont(ui::uiFont(body.originalSize));
        original_->setText(QString::fromStdString(body.original));
        translation_->setTextFont(ui::uiFont(body.translationSize, QFont::DemiBold));
        translation_->setText(QString::fromStdString(body.translation));
    }
    // New text or a new font size can change how the lines wrap, so they are fitted again even
    // though the body kept its size.
    fitLines();
}

int SubtitleBody::oneLineHeight(int width) const {
    // The translation is what the bar is for: with one, its line is the one that must fit.
    const HeadElidedText& line = isPlaceholder_    ? *placeholder_
                                 : hasTranslation_ ? *translation_
                                                   : *original_;
    // The padding comes off the width before measuring and goes back onto the height; the width is
    // held at 1 or more for a very narrow bar.
    return 2 * kPaddingV + line.heightFor(std::max(1, width - 2 * kPaddingH), 1);
}

void SubtitleBody::resizeEvent(QResizeEvent* event) {
    WindowDragArea::resizeEvent(event);
    fitLines();
}

void SubtitleBody::fitLines() {
    const int width = std::max(1, this->width() - 2 * kPaddingH);
    const int room = height() - 2 * kPaddingV;
    if (isPlaceholder_) {
        // Starts from the full limit on each call rather than the last result, so lines come back
        // when the body grows.
        int lines = kPlaceholderLines;
        while (lines > 0 && placeholder_->heightFor(width, lines) > room) {
            --lines;
        }
        // The limit stays at least 1 even when nothing fits; hiding the widget is what shows no
        // line.
        placeholder_->setMaxLines(std::max(lines, 1));
        placeholder_->setVisible(lines > 0);
        original_->hide();
        translation_->hide();
        return;
    }
    placeholder_->hide();
    int originalLines = kOriginalLines;
    int translationLines = hasTranslation_ ? kTranslationLines : 0;
    // Mirrors the column layout: a hidden text takes no height, and the spacing counts only when
    // both texts are shown.
    const auto needed = [&] {
        int total = originalLines > 0 ? original_->heightFor(width, originalLines) : 0;
        if (translationLines > 0) {
            total += (originalLines > 0 ? kSpacing : 0) +
                     translation_->heightFor(width, translationLines);
        }
        return total;
    };
    // As original and translation lines, the steps run (2,3), (2,2), (1,2), (1,1), (0,1), (0,0);
    // without a translation they run (2,0), (1,0), (0,0). Each pass removes one line, so the loop
    // ends even when the room is negative.
    while (needed() > room && (originalLines > 0 || translationLines > 0)) {
        if (translationLines > 2) {
            --translationLines;
        } else if (originalLines > 1) {
            --originalLines;
        } else if (translationLines > 1) {
            --translationLines;
        } else if (originalLines > 0) {
            --originalLines;
        } else {
            --translationLines;
        }
    }
    original_->setMaxLines(std::max(originalLines, 1));
    original_->setVisible(originalLines > 0);
    translation_->setMaxLines(std::max(translationLines, 1));
    translation_->setVisible(translationLines > 0);
}

}  // namespace orvane::bar

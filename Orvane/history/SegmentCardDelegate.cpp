/*
 * Paints rows as cards and keeps their measured heights by segment index, all for the single width
 * in measuredWidth_. sizeHint measures and fills the store, while quickHeight only reads it and
 * falls back to an estimate. The store has to be emptied with forgetHeights when segment indexes
 * start to mean other lines.
 */
#include "Orvane/history/SegmentCardDelegate.h"

#include <QPainter>

#include "Orvane/history/CardLook.h"
#include "Orvane/history/TranscriptListModel.h"

namespace orvane::history {

SegmentCardDelegate::SegmentCardDelegate(const TranscriptListModel& model, QObject* parent)
    : QAbstractItemDelegate(parent), model_(model) {}

void SegmentCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const CardContent content = model_.content(index.row());
    paintCard(*painter, option.rect, content, CardLayout::compute(option.rect.width(), content),
              CardParts::all);
}

QSize SegmentCardDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const int width = option.rect.width();
    const int row = index.row();
    const int segment = model_.segmentIndex(row);
    const auto measure = [&] {
        return CardLayout::heightFor(width, QString::fromStdString(model_.original(row)),
                                     QString::fromStdString(model_.translated(row)));
    };
    // The live row has no segment index to keep a height under, and its text still changes.
    if (segment < 0) {
        return QSize(width, measure());
    }
    // One width at a time: going from 700 to 650 sets every entry to 0, and each row is measured
    // again when next asked for.
    if (width != measuredWidth_) {
        measuredWidth_ = width;
        heights_.assign(heights_.size(), 0);
    }
    // If segment 5 is asked for first, the store grows to six entries and 0 to 4 stay marked as
    // not measured.
    if (static_cast<std::size_t>(segment) >= heights_.size()) {
        heights_.resize(static_cast<std::size_t>(segment) + 1, 0);
    }
    int& height = heights_[static_cast<std::size_t>(segment)];
    if (height == 0) {
        height = measure();
    }
    return QSize(width, height);
}

CardListView::RowHeight SegmentCardDelegate::quickHeight(int row, int width) const {
    const int segment = model_.segmentIndex(row);
    if (segment >= 0 && width == measuredWidth_ &&
        static_cast<std::size_t>(segment) < heights_.size() &&
        heights_[static_cast<std::size_t>(segment)] != 0) {
        // The flag tells the list whether the height is measured (true) or estimated (false).
        return {heights_[static_cast<std::size_t>(segment)], true};
    }
    return {CardLayout::estimatedHeightFor(width, model_.original(row), model_.translated(row)),
            false};
}

void SegmentCardDelegate::forgetHeights() {
    heights_.clear();
}

}  // namespace orvane::history

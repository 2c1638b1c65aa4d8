#pragma once
// Paints the rows of the history list as cards (CardLook) and measures them. A stored line
// never changes, so its height is measured once per width and kept; only the live row is
// measured each time. Rows not yet measured at a width get an estimate. GUI thread only.

#include <QAbstractItemDelegate>
#include <vector>

#include "Orvane/history/CardListView.h"

namespace orvane::history {

class TranscriptListModel;

class SegmentCardDelegate final : public QAbstractItemDelegate {
    Q_OBJECT

  public:
    // `model` outlives the delegate.
    explicit SegmentCardDelegate(const TranscriptListModel& model, QObject* parent = nullptr);

    // option.rect gives the card's place (paint) or its width (sizeHint).
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The height kept for the row at `width`, if it was measured there; else an estimate.
    CardListView::RowHeight quickHeight(int row, int width) const;

    // The kept heights belong to lines that are gone.
    void forgetHeights();

  private:
    const TranscriptListModel& model_;
    mutable int measuredWidth_ = -1;
    mutable std::vector<int> heights_;  // by segment index; 0 while not measured
};

}  // namespace orvane::history

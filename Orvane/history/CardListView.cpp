#include "Orvane/history/CardListView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace orvane::history {
namespace {
constexpr int kScrollStep = 24;
}  // namespace

CardListView::CardListView(QWidget* parent) : QAbstractItemView(parent) {
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
}

void CardListView::setModel(QAbstractItemModel* model) {
    if (this->model() != nullptr) {
        disconnect(this->model(), &QAbstractItemModel::rowsRemoved, this, nullptr);
    }
    QAbstractItemView::setModel(model);
    if (model != nullptr) {
        connect(model, &QAbstractItemModel::rowsRemoved, this, &CardListView::rowsRemovedFromModel);
    }
    relayoutAll();
}

int CardListView::rowWidth() const {
    return std::max(0, viewport()->width() - 2 * kMargin);
}

int CardListView::measure(int row) const {
    if (!shownOnce_) {
        return 0;
    }
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, rowWidth(), 0);
    const QModelIndex index = model()->index(row, 0, rootIndex());
    return itemDelegateForIndex(index)->sizeHint(option, index).height();
}

void CardListView::relayoutAll() {
    laidOutWidth_ = rowWidth();
    const int rows = model() != nullptr ? model()->rowCount(rootIndex()) : 0;
    heights_.resize(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        heights_[static_cast<std::size_t>(row)] = measure(row);
    }
    retopFrom(0);
}

void CardListView::retopFrom(int row) {
    row = std::max(0, row);
    tops_.resize(heights_.size());
    for (auto i = static_cast<std::size_t>(row); i < heights_.size(); ++i) {
        tops_[i] = i == 0 ? kMargin : tops_[i - 1] + heights_[i - 1] + kSpacing;
    }
    updateGeometries();
    // Rows above `row` stay where they were: only what lies below them is drawn again.
    const int top = static_cast<std::size_t>(row) < tops_.size() ? tops_[row] - kSpacing
                    : tops_.empty()                              ? 0
                                                                 : tops_.back() + heights_.back();
    const QRect changed(0, top - verticalOffset(), viewport()->width(), viewport()->height());
    viewport()->update(row == 0 ? viewport()->rect() : changed);
    rowsPlaced();
}

QRect CardListView::rowRect(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= heights_.size()) {
        return {};
    }
    const auto i = static_cast<std::size_t>(row);
    return QRect(kMargin, tops_[i], rowWidth(), heights_[i]);
}

int CardListView::contentHeight() const {
    if (heights_.empty()) {
        return emptyHeight_ + 2 * kMargin;
    }
    return tops_.back() + heights_.back() + kMargin;
}

void CardListView::setEmptyHeight(int height) {
    if (emptyHeight_ != height) {
        emptyHeight_ = height;
        updateGeometries();
    }
}

QRect CardListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid()) {
        return {};
    }
    return rowRect(index.row()).translated(0, -verticalOffset());
}

QModelIndex CardListView::indexAt(const QPoint& point) const {
    const int y = point.y() + verticalOffset();
    // The last row whose top is at or above y.
    const auto after = std::upper_bound(tops_.begin(), tops_.end(), y);
    if (after == tops_.begin()) {
        return {};
    }
    const int row = static_cast<int>(after - tops_.begin()) - 1;
    if (!rowRect(row).contains(QPoint(point.x(), y))) {
        return {};  // in a gap or a margin
    }
    return model()->index(row, 0, rootIndex());
}

void CardListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const QRect rect = rowRect(index.row());
    if (rect.isNull()) {
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    const int height = viewport()->height();
    int value = bar->value();
    switch (hint) {
        case PositionAtTop:
            value = rect.top();
            break;
        case PositionAtBottom:
            value = rect.bottom() + 1 - height;
            break;
        case PositionAtCenter:
            value = rect.center().y() - height / 2;
            break;
        case EnsureVisible:
            if (rect.top() < value) {
                value = rect.top();
            } else if (rect.bottom() + 1 > value + height) {
                value = rect.bottom() + 1 - height;
            }
            break;
    }
    bar->setValue(value);
}

QModelIndex CardListView::moveCursor(CursorAction, Qt::KeyboardModifiers) {
    return currentIndex();
}

int CardListView::verticalOffset() const {
    return verticalScrollBar()->value();
}

// The keys scroll, since there is no current row to move.
void CardListView::keyPressEvent(QKeyEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
        case Qt::Key_Up:
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case Qt::Key_Down:
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        case Qt::Key_PageUp:
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            break;
        case Qt::Key_PageDown:
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            break;
        case Qt::Key_Home:
            bar->triggerAction(QAbstractSlider::SliderToMinimum);
            break;
        case Qt::Key_End:
            bar->triggerAction(QAbstractSlider::SliderToMaximum);
            break;
        default:
            QAbstractItemView::keyPressEvent(event);
            return;
    }
    event->accept();
}

void CardListView::paintEvent(QPaintEvent* event) {
    if (model() == nullptr) {
        return;
    }
    QPainter painter(viewport());
    const QRect exposed = event->rect().translated(0, verticalOffset());
    auto row = std::upper_bound(tops_.begin(), tops_.end(), exposed.top()) - tops_.begin();
    row = std::max<std::ptrdiff_t>(0, row - 1);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (auto i = static_cast<std::size_t>(row); i < tops_.size() && tops_[i] <= exposed.bottom();
         ++i) {
        const QModelIndex index = model()->index(static_cast<int>(i), 0, rootIndex());
        option.rect = visualRect(index);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void CardListView::showEvent(QShowEvent* event) {
    QAbstractItemView::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        relayoutAll();
    }
}

void CardListView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    if (rowWidth() != laidOutWidth_) {
        relayoutAll();
    } else {
        updateGeometries();
        rowsPlaced();
    }
}

void CardListView::scrollContentsBy(int dx, int dy) {
    // Moves what is drawn (and the widgets over rows) and draws only the uncovered strip.
    viewport()->scroll(dx, dy);
    rowsPlaced();
}

void CardListView::updateGeometries() {
    QScrollBar* bar = verticalScrollBar();
    const int height = viewport()->height();
    bar->setSingleStep(kScrollStep);
    bar->setPageStep(height);
    bar->setRange(0, std::max(0, contentHeight() - height));
    QAbstractItemView::updateGeometries();
}

void CardListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex()) {
        return;
    }
    std::vector<int> added;
    for (int row = start; row <= end; ++row) {
        added.push_back(measure(row));
    }
    heights_.insert(heights_.begin() + start, added.begin(), added.end());
    retopFrom(start);
}

void CardListView::rowsRemovedFromModel(const QModelIndex& parent, int start, int end) {
    if (parent != rootIndex()) {
        return;
    }
    heights_.erase(heights_.begin() + start, heights_.begin() + end + 1);
    retopFrom(start);
}

void CardListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles) {
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        if (static_cast<std::size_t>(row) < heights_.size()) {
            heights_[static_cast<std::size_t>(row)] = measure(row);
        }
    }
    retopFrom(topLeft.row());
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void CardListView::reset() {
    QAbstractItemView::reset();
    relayoutAll();
}

}  // namespace orvane::history

/*
 * A vertically scrolling list of cards with differing heights, taken from the delegate's size hint
 * at the current width. Parallel vectors hold a height, an exact flag and a top for each row, and
 * estimatedRows_ counts the rows whose flag is still 0. A change first updates heights, then tops
 * and the scroll range, then measures estimated rows in view; a timer works through the rest in
 * short turns. While estimates are replaced, an anchor keeps the visible cards in place. Nothing
 * is measured until the list is first shown.
 */
#include "Orvane/history/CardListView.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace orvane::history {
namespace {
constexpr int kScrollStep = 24;
// Rows added at once up to this many are measured at once (a line or a few stored); more (a
// whole session handed over) start on estimates.
constexpr int kMeasuredInsert = 32;
// How long one turn of background measuring may hold the event loop: well within a frame.
constexpr qint64 kBackgroundSliceMs = 4;
// The first turn waits a frame, so the change that needs it is drawn first.
constexpr int kBackgroundStartMs = 16;
// Reading the clock has a cost too, so a turn can overrun its slice by up to this many
// measurements.
constexpr int kRowsBetweenClockReads = 8;
}  // namespace

CardListView::CardListView(QWidget* parent) : QAbstractItemView(parent) {
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    backgroundTimer_.setSingleShot(true);
    connect(&backgroundTimer_, &QTimer::timeout, this, &CardListView::measureSomeInBackground);
}

void CardListView::setModel(QAbstractItemModel* model) {
    if (this->model() != nullptr) {
        // Without this, setting the same model again would connect it twice, and each removal
        // would erase its rows twice.
        disconnect(this->model(), &QAbstractItemModel::rowsRemoved, this, nullptr);
    }
    QAbstractItemView::setModel(model);
    if (model != nullptr) {
        connect(model, &QAbstractItemModel::rowsRemoved, this, &CardListView::rowsRemovedFromModel);
    }
    relayoutAll(false);
}

int CardListView::rowWidth() const {
    // Never negative, even when the viewport is narrower than its two margins.
    return std::max(0, viewport()->width() - 2 * kMargin);
}

// Asks the delegate for a height at the current row width; the 0 in the option's rectangle only
// marks the height as open. Before the first show it returns 0 without asking, so callers must not
// take that as a real height.
int CardListView::measure(int row) const {
    if (!shownOnce_) {
        return 0;
    }
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, rowWidth(), 0);
    const QModelIndex index = model()->index(row, 0, rootIndex());
    return itemDelegateForIndex(index)->sizeHint(option, index).height();
}

// Here the quick height is the measured one and is marked exact. A height returned with exact
// false would leave the row counted in estimatedRows_ and to be measured later.
CardListView::RowHeight CardListView::quickRowHeight(const QModelIndex& index, int) const {
    return {measure(index.row()), true};
}

// Throws away all heights and starts again, for a new model, a reset, a new width or the first
// show. With `keepView`, the card at the top of the view is found again afterwards.
void CardListView::relayoutAll(bool keepView) {
    // Must come before the vectors are overwritten, because the anchor is read from the old tops
    // and heights.
    const Anchor before = keepView ? anchor() : Anchor{};
    laidOutWidth_ = rowWidth();
    const int rows = model() != nullptr ? model()->rowCount(rootIndex()) : 0;
    heights_.assign(static_cast<std::size_t>(rows), 0);
    exact_.assign(static_cast<std::size_t>(rows), 0);
    // All rows start as estimated, and each exact answer below takes one off, so the counter keeps
    // matching the zeros in exact_.
    estimatedRows_ = rows;
    nextToMeasure_ = 0;
    if (shownOnce_) {
        for (int row = 0; row < rows; ++row) {
            const RowHeight quick =
                quickRowHeight(model()->index(row, 0, rootIndex()), laidOutWidth_);
            heights_[static_cast<std::size_t>(row)] = quick.height;
            if (quick.exact) {
                exact_[static_cast<std::size_t>(row)] = 1;
                --estimatedRows_;
            }
        }
    }
    heightsChanged(0, before, true);
    // Needs the tops from the step above to know which rows are in view.
    measureInView();
    scheduleBackgroundMeasuring();
}

// Recomputes tops from `row` down; the tops above it must already be right. With a margin of 12, a
// spacing of 8 and heights of 50 and 30, say, the tops are 12 and 70. Without `redraw`, the caller
// has to repaint and report the placed rows itself.
void CardListView::retopFrom(int row, bool redraw) {
    row = std::max(0, row);
    tops_.resize(heights_.size());
    for (auto i = static_cast<std::size_t>(row); i < heights_.size(); ++i) {
        tops_[i] = i == 0 ? kMargin : tops_[i - 1] + heights_[i - 1] + kSpacing;
    }
    // The content height may have changed, so the scroll range has to follow before anything uses
    // the offset; a shorter range can pull the scroll value back.
    updateGeometries();
    if (!redraw) {
        return;
    }
    // Rows above `row` stay where they were: only what lies below them is drawn again.
    const int top = static_cast<std::size_t>(row) < tops_.size() ? tops_[row] - kSpacing
                    : tops_.empty()                              ? 0
                                                                 : tops_.back() + heights_.back();
    const QRect changed(0, top - verticalOffset(), viewport()->width(), viewport()->height());
    viewport()->update(row == 0 ? viewport()->rect() : changed);
    rowsPlaced();
}

// Finds the first row whose bottom lies below `y`. With tops 12 and 70 and heights 50 and 30, y 40
// gives row 0, y 65 in the gap gives row 1, and y 105 gives 2, the row count. Callers must check
// for that last case.
int CardListView::firstRowBelow(int y) const {
    const auto after = std::upper_bound(tops_.begin(), tops_.end(), y);
    if (after == tops_.begin()) {
        return 0;
    }
    const auto row = static_cast<std::size_t>(after - tops_.begin()) - 1;
    return static_cast<int>(tops_[row] + heights_[row] > y ? row : row + 1);
}

CardListView::Anchor CardListView::anchor() const {
    Anchor anchor;
    const QScrollBar* bar = verticalScrollBar();
    const int value = bar->value();
    // A list too short to scroll does not count as being at its end, though its value equals its
    // maximum of 0.
    anchor.atEnd = bar->maximum() > 0 && value >= bar->maximum();
    const int row = firstRowBelow(value);
    if (static_cast<std::size_t>(row) < tops_.size()) {
        anchor.row = row;
        // Negative when the view starts in the gap or margin above the row.
        anchor.offset = value - tops_[static_cast<std::size_t>(row)];
    }
    return anchor;
}

// Scrolls so that the anchor row is where it was. If rows above grew by 30, a row at 500 with
// offset 20 is now at 530, and the value becomes 550. A view that was at the end goes to the new
// end instead. Returns false when the scroll range did not allow the wanted value.
bool CardListView::restore(const Anchor& anchor) {
    QScrollBar* bar = verticalScrollBar();
    int value = bar->value();
    if (anchor.atEnd) {
        value = bar->maximum();
    } else if (anchor.row >= 0 && static_cast<std::size_t>(anchor.row) < tops_.size()) {
        const auto row = static_cast<std::size_t>(anchor.row);
        // If the row became shorter than the offset into it, the view starts at the row's bottom
        // rather than further down the list.
        value = tops_[row] + std::min(anchor.offset, heights_[row]);
    }
    if (value != bar->value()) {
        const int delta = value - bar->value();
        bar->setValue(value);
        rowsPlaced();
        if (!anchor.atEnd) {
            viewShifted(delta);
        }
    }
    return bar->value() == value;
}

// Measures a row again even if it was already exact, which dataChanged depends on, and returns
// whether its height differs. The tops are left stale, so after a true result the caller must run
// retopFrom or heightsChanged.
bool CardListView::makeExact(int row) {
    const auto i = static_cast<std::size_t>(row);
    // Counted only on the first time, or estimatedRows_ would fall below the number of zeros in
    // exact_.
    if (exact_[i] == 0) {
        exact_[i] = 1;
        --estimatedRows_;
    }
    const int height = measure(row);
    const bool changed = height != heights_[i];
    heights_[i] = height;
    return changed;
}

// Places the rows after a change of height and puts the view back. `before` must have been taken
// while the tops were still the old ones, and `firstChanged` must be the topmost changed row,
// since tops above it are not recomputed.
void CardListView::heightsChanged(int firstChanged, const Anchor& before, bool changedInView) {
    // The scroll value moves here only to keep the view: that move measures nothing and moves no
    // pixels, since what is in view stays where it was.
    const bool wasPlacing = placing_;
    placing_ = true;
    // No redraw yet: how much needs painting is known only after the scroll value has been
    // restored.
    retopFrom(firstChanged, false);
    const bool held = restore(before);
    placing_ = wasPlacing;
    // Held at its end, the view keeps its bottom: rows in view that changed move those above
    // them on screen.
    const bool moved =
        before.row >= 0 && static_cast<std::size_t>(before.row) < tops_.size() &&
        verticalOffset() - tops_[static_cast<std::size_t>(before.row)] != before.offset;
    if (!held || moved) {
        viewport()->update();
    } else if (changedInView && static_cast<std::size_t>(firstChanged) < tops_.size()) {
        // From the first changed row down, wherever it is now.
        const int y = tops_[static_cast<std::size_t>(firstChanged)] - kSpacing - verticalOffset();
        viewport()->update(QRect(0, std::max(0, y), viewport()->width(), viewport()->height()));
    }
    rowsPlaced();
}

void CardListView::measureInView() {
    // While rows are being placed the offset and tops are in transition, so what counts as in view
    // is not settled yet.
    if (!shownOnce_ || placing_) {
        return;
    }
    // Measuring can let more rows into view (cards that were estimated too high): each pass
    // measures those, until a pass finds none.
    while (estimatedRows_ > 0) {
        const Anchor before = anchor();
        const int top = verticalOffset();
        const int bottom = top + viewport()->height();
        int firstChanged = -1;
        for (int row = firstRowBelow(top);
             static_cast<std::size_t>(row) < tops_.size() && tops_[row] < bottom; ++row) {
            // The order of the tests matters: makeExact has to run for each estimated row in view,
            // while only the first that changed is remembered. Testing firstChanged earlier would
            // stop the measuring after one change.
            if (exact_[static_cast<std::size_t>(row)] == 0 && makeExact(row) && firstChanged < 0) {
                firstChanged = row;
            }
        }
        if (firstChanged < 0) {
            return;  // no height in view changed: no more rows came into view
        }
        // Updates the tops before the next pass looks for rows in view. Each pass that gets here
        // has turned at least one estimate exact, so the loop ends.
        heightsChanged(firstChanged, before, true);
    }
}

// Makes `row` and the rows above it exact until they fill one view height, so a view that ends at
// `row` rests on real heights.
void CardListView::measureRowsEndingAt(int row) {
    if (!shownOnce_ || row < 0 || static_cast<std::size_t>(row) >= heights_.size()) {
        return;
    }
    const Anchor before = anchor();
    int firstChanged = -1;
    int filled = 0;
    for (int above = row; above >= 0 && filled < viewport()->height(); --above) {
        if (exact_[static_cast<std::size_t>(above)] == 0 && makeExact(above)) {
            // The walk goes upwards, so the last assignment is the topmost changed row, as
            // heightsChanged needs.
            firstChanged = above;
        }
        filled += heights_[static_cast<std::size_t>(above)] + kSpacing;
    }
    if (firstChanged >= 0) {
        heightsChanged(firstChanged, before, true);
    }
}

void CardListView::scheduleBackgroundMeasuring(bool goingOn) {
    if (shownOnce_ && estimatedRows_ > 0 && !backgroundTimer_.isActive()) {
        // A delay of 0 still goes through the event loop, so input and painting get their turn
        // between slices. A timer already running is left alone.
        backgroundTimer_.start(goingOn ? 0 : kBackgroundStartMs);
    }
}

// One turn of a sweep that continues at nextToMeasure_. With 1000 rows and the sweep at 990, it
// goes on to the end, wraps once to row 0 and picks up estimates left behind it.
void CardListView::measureSomeInBackground() {
    if (!isVisible() || estimatedRows_ == 0) {
        return;  // showing the list again starts it again
    }
    QElapsedTimer clock;
    clock.start();
    const Anchor before = anchor();
    const int rows = static_cast<int>(heights_.size());
    // The row count stands for no change, as it is larger than any row index.
    int firstChanged = rows;
    bool wrapped = false;
    while (estimatedRows_ > 0) {
        for (int batch = 0; batch < kRowsBetweenClockReads && estimatedRows_ > 0; ++batch) {
            while (nextToMeasure_ < rows && exact_[static_cast<std::size_t>(nextToMeasure_)] != 0) {
                ++nextToMeasure_;
            }
            if (nextToMeasure_ >= rows) {
                if (wrapped) {
                    // Leaves only the inner loop; the check below sees the same state and ends the
                    // turn.
                    break;
                }
                wrapped = true;  // rows estimated behind the sweep
                nextToMeasure_ = 0;
                continue;
            }
            if (makeExact(nextToMeasure_)) {
                // The smallest is needed because after a wrap the sweep reaches rows above those
                // already changed.
                firstChanged = std::min(firstChanged, nextToMeasure_);
            }
        }
        // Checked after a batch, not before, so a turn makes progress even when measuring is slow.
        if (clock.elapsed() >= kBackgroundSliceMs || (wrapped && nextToMeasure_ >= rows)) {
            break;
        }
    }
    // The rows in view are measured already: those changed now are all out of view.
    if (firstChanged < rows) {
        heightsChanged(firstChanged, before, false);
    }
    scheduleBackgroundMeasuring(true);
}

// In content coordinates, counted from the top of the whole list; visualRect turns it into
// viewport coordinates. A row out of range gives a null rectangle, which scrollTo tests for.
QRect CardListView::rowRect(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= heights_.size()) {
        return {};
    }
    const auto i = static_cast<std::size_t>(row);
    return QRect(kMargin, tops_[i], rowWidth(), heights_[i]);
}

bool CardListView::isRowExact(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < exact_.size() &&
           exact_[static_cast<std::size_t>(row)] != 0;
}

int CardListView::contentHeight() const {
    if (heights_.empty()) {
        return emptyHeight_ + 2 * kMargin;
    }
    // Reads the last top, so it is right only after retopFrom has caught up with the heights.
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
    // The search looks only at tops, so a point in the gap below a card still finds that card; the
    // rectangle test rejects it, and side margins too.
    if (!rowRect(row).contains(QPoint(point.x(), y))) {
        return {};  // in a gap or a margin
    }
    return model()->index(row, 0, rootIndex());
}

void CardListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) {
        return;
    }
    // Comes before the rectangle is read, because replacing estimates can move the row and change
    // the scroll range.
    measureRowsEndingAt(index.row());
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
            // QRect::bottom() is the last pixel inside, hence the 1: a row at 500 with height 60
            // in a view of 300 gives 559 + 1 - 300 = 260.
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
    // The scroll bar limits the value to its range, so a row near the end may not reach the top of
    // the view.
    bar->setValue(value);
}

QModelIndex CardListView::moveCursor(CursorAction, Qt::KeyboardModifiers) {
    return currentIndex();
}

int CardListView::verticalOffset() const {
    // The scroll value is used directly as the content y at the top of the view, in pixels.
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
    // Steps back one row, as the card that starts above the exposed area may reach into it. At the
    // very top there is none before, hence the limit of 0.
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
        // Has to be set before the layout, since measure returns 0 while it is false.
        shownOnce_ = true;
        relayoutAll(true);
    } else {
        // Background measuring stops while the list is hidden, so it has to be started again here.
        scheduleBackgroundMeasuring();
    }
}

void CardListView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    // Card heights depend on the width, so a new width makes all of them stale. A change of height
    // alone affects only the scroll range and which rows are in view.
    if (rowWidth() != laidOutWidth_) {
        relayoutAll(true);
    } else {
        updateGeometries();
        rowsPlaced();
        measureInView();  // a taller view shows more rows
    }
}

void CardListView::scrollContentsBy(int dx, int dy) {
    if (placing_) {
        return;  // the rows moved with the value: nothing on screen moves
    }
    // Moves what is drawn (and the widgets over rows) and draws only the uncovered strip.
    viewport()->scroll(dx, dy);
    rowsPlaced();
    // Rows scrolled into view may still be estimates; they are measured now rather than when the
    // background sweep reaches them.
    measureInView();
}

void CardListView::updateGeometries() {
    QScrollBar* bar = verticalScrollBar();
    const int height = viewport()->height();
    bar->setSingleStep(kScrollStep);
    bar->setPageStep(height);
    // The largest value puts the end of the content at the bottom of the view: 1200 of content in
    // a view of 300 gives 900. Content that fits gives 0 and no scrolling.
    bar->setRange(0, std::max(0, contentHeight() - height));
    QAbstractItemView::updateGeometries();
}

void CardListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex()) {
        return;
    }
    // Both ends are included: rows 5 to 36 are 32 and get measured, while 5 to 37 are 33 and take
    // the quick height.
    const bool measured = end - start + 1 <= kMeasuredInsert;
    std::vector<int> added;
    std::vector<std::uint8_t> exact;
    for (int row = start; row <= end; ++row) {
        const RowHeight height =
            !shownOnce_ ? RowHeight{0, false}
            : measured  ? RowHeight{measure(row), true}
                        : quickRowHeight(model()->index(row, 0, rootIndex()), laidOutWidth_);
        added.push_back(height.height);
        exact.push_back(height.exact ? 1 : 0);
        estimatedRows_ += height.exact ? 0 : 1;
    }
    heights_.insert(heights_.begin() + start, added.begin(), added.end());
    exact_.insert(exact_.begin() + start, exact.begin(), exact.end());
    // Moves the sweep back to the new rows, which would otherwise wait until it wraps.
    if (start < nextToMeasure_) {
        nextToMeasure_ = start;
    }
    retopFrom(start);
    measureInView();
    scheduleBackgroundMeasuring();
}

// Runs after the model has dropped the rows, so only the stored vectors still describe them. `end`
// is included, so removing 3 to 5 erases three entries.
void CardListView::rowsRemovedFromModel(const QModelIndex& parent, int start, int end) {
    if (parent != rootIndex()) {
        return;
    }
    // Counted before the erase below, while the flags of the removed rows still exist.
    estimatedRows_ -= static_cast<int>(
        std::count(exact_.begin() + start, exact_.begin() + end + 1, std::uint8_t{0}));
    heights_.erase(heights_.begin() + start, heights_.begin() + end + 1);
    exact_.erase(exact_.begin() + start, exact_.begin() + end + 1);
    nextToMeasure_ = std::min(nextToMeasure_, start);
    retopFrom(start);
    measureInView();
}

void CardListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles) {
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        if (static_cast<std::size_t>(row) < heights_.size() && shownOnce_) {
            // Measures even rows that were exact, because new data can change a card's height.
            makeExact(row);
        }
    }
    // makeExact left the tops stale, so they are brought up to date before the base class handles
    // the change.
    retopFrom(topLeft.row());
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void CardListView::reset() {
    QAbstractItemView::reset();
    relayoutAll(false);  // other rows: what was in view is gone
}

}  // namespace orvane::history

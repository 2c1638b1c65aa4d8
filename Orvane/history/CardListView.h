#pragma once
// A vertical list of full-width rows of different heights, with a margin around them and a
// gap between them, for long lists: it keeps every row's top, so adding a row at the end, or
// changing the last one, costs the same however many rows there are, and it paints only the
// rows in view through its delegate.
//
// Measuring a row (laying out its text) is what costs: a new width or a first showing would
// measure every row again. So the rows in view are measured exactly (the delegate's sizeHint at
// the rows' width) and the others get a quick estimate (quickRowHeight), measured exactly a few
// at a time while the event loop is idle and whenever they come into view. What is in view stays
// in place while rows elsewhere get their exact heights; a list scrolled to its end stays at
// its end. No selection, no editing. GUI thread only.

#include <QAbstractItemView>
#include <QTimer>
#include <cstdint>
#include <vector>

namespace orvane::history {

class CardListView : public QAbstractItemView {
    Q_OBJECT

  public:
    static constexpr int kMargin = 16;
    static constexpr int kSpacing = 10;

    // A row's height, and whether it is the measured one (else an estimate).
    struct RowHeight {
        int height = 0;
        bool exact = false;
    };

    explicit CardListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

    // A row's place in the whole list (not moved by scrolling). A row out of view may still
    // have its estimated height.
    QRect rowRect(int row) const;
    // Whether the row's height is its measured one.
    bool isRowExact(int row) const;
    // Rows still on their estimate.
    int estimatedRowCount() const { return estimatedRows_; }
    // The whole list's height: the rows and their margins, or emptyHeight + both margins.
    int contentHeight() const;
    // The height of what is shown in place of rows when there are none.
    void setEmptyHeight(int height);
    // Measures `row` and the rows above it that share a view with it, so that scrolling to put
    // its bottom at the bottom of the view lands on exact heights.
    void measureRowsEndingAt(int row);

  protected:
    // A row's height when it is not in view: the exact one when it is known without measuring,
    // else an estimate. By default the row is measured.
    virtual RowHeight quickRowHeight(const QModelIndex& index, int width) const;
    // Called after rows moved or the list scrolled, to place widgets over rows.
    virtual void rowsPlaced() {}
    // Called when rows above the view changed height and the scroll value moved by `delta` to
    // keep what is in view in place.
    virtual void viewShifted(int) {}

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }

    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void reset() override;

  private:
    // What the user sees, to put back after rows above it changed height.
    struct Anchor {
        int row = -1;
        int offset = 0;  // the scroll value less the row's top
        bool atEnd = false;
    };

    int rowWidth() const;
    int measure(int row) const;
    // Lays out every row again (estimates, then the rows in view exactly); `keepView` puts back
    // what was in view, for the same rows at a new width.
    void relayoutAll(bool keepView);
    // Recomputes the tops from `row` on; the heights before it are unchanged.
    void retopFrom(int row, bool redraw = true);
    void rowsRemovedFromModel(const QModelIndex& parent, int start, int end);
    // The first row whose bottom is below `y` (in the whole list), or the row count.
    int firstRowBelow(int y) const;
    Anchor anchor() const;
    // Returns whether it could: false when the list became too short to hold it.
    bool restore(const Anchor& anchor);
    // Gives `row` its measured height; returns whether it changed. The caller re-tops.
    bool makeExact(int row);
    // Re-tops from `firstChanged` and puts back what was in view; redraws from the first changed
    // row down when rows in view changed (else nothing on screen did).
    void heightsChanged(int firstChanged, const Anchor& before, bool changedInView);
    void measureInView();
    void measureSomeInBackground();
    // The next turn of background measuring: at once when `goingOn`, else after a frame.
    void scheduleBackgroundMeasuring(bool goingOn = false);

    std::vector<int> heights_;
    std::vector<int> tops_;
    std::vector<std::uint8_t> exact_;
    int estimatedRows_ = 0;
    // Where the background measuring goes on from.
    int nextToMeasure_ = 0;
    QTimer backgroundTimer_;
    int laidOutWidth_ = -1;
    // Until first shown the width means nothing: rows are counted but not measured, so a window
    // made late in a long session lays out its lines at the width it shows them.
    bool shownOnce_ = false;
    // Set while the view moves the scroll value itself, so the move measures nothing more.
    bool placing_ = false;
    int emptyHeight_ = 0;
};

}  // namespace orvane::history

#pragma once
// A vertical list of full-width rows of different heights, with a margin around them and a
// gap between them, for long lists: it keeps every row's top, so adding a row at the end, or
// changing the last one, costs the same however many rows there are, and it paints only the
// rows in view through its delegate. Heights come from the delegate's sizeHint at the rows'
// width, from the first time the view is shown. No selection, no editing. GUI thread only.

#include <QAbstractItemView>
#include <vector>

namespace orvane::history {

class CardListView : public QAbstractItemView {
    Q_OBJECT

  public:
    static constexpr int kMargin = 16;
    static constexpr int kSpacing = 10;

    explicit CardListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

    // A row's place in the whole list (not moved by scrolling).
    QRect rowRect(int row) const;
    // The whole list's height: the rows and their margins, or emptyHeight + both margins.
    int contentHeight() const;
    // The height of what is shown in place of rows when there are none.
    void setEmptyHeight(int height);

  protected:
    // Called after rows moved or the list scrolled, to place widgets over rows.
    virtual void rowsPlaced() {}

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
    int rowWidth() const;
    int measure(int row) const;
    void relayoutAll();
    // Recomputes the tops from `row` on; the heights before it are unchanged.
    void retopFrom(int row);
    void rowsRemovedFromModel(const QModelIndex& parent, int start, int end);

    std::vector<int> heights_;
    std::vector<int> tops_;
    int laidOutWidth_ = -1;
    // Until first shown the width means nothing: rows are counted but not measured, so a window
    // made late in a long session measures its lines once, at the width it shows them.
    bool shownOnce_ = false;
    int emptyHeight_ = 0;
};

}  // namespace orvane::history

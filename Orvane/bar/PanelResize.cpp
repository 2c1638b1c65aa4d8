/*
 * Works out edge resizing in three stateless steps: a pointer position becomes a set of edges, the
 * set picks a cursor, and the set with a pointer offset gives the new frame. The frame is computed
 * from the rectangle passed as the start, so the offset must be the whole distance since that
 * rectangle was taken, not the last small step.
 */
#include "Orvane/bar/PanelResize.h"

#include <algorithm>

namespace orvane::bar {

Qt::Edges edgesAt(QPoint position, QSize size) {
    Qt::Edges edges;
    if (position.x() < 0 || position.y() < 0 || position.x() >= size.width() ||
        position.y() >= size.height()) {
        return edges;
    }
    // Left and top are tested first, so a window under 10 pixels across still gives one edge per
    // axis, not two opposite ones.
    if (position.x() < kResizeMargin) {
        edges |= Qt::LeftEdge;
    } else if (position.x() >= size.width() - kResizeMargin) {
        edges |= Qt::RightEdge;
    }
    if (position.y() < kResizeMargin) {
        edges |= Qt::TopEdge;
    } else if (position.y() >= size.height() - kResizeMargin) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

QRect resizedFrame(const QRect& start, Qt::Edges edges, QPoint delta, QSize minimum,
                   QSize maximum) {
    int left = start.left();
    int top = start.top();
    // One past the last pixel, unlike QRect::right(), so that right - left is exactly the width.
    int right = start.left() + start.width();
    int bottom = start.top() + start.height();
    if (edges & Qt::LeftEdge) {
        // With start x 100, width 840 and widths of 640 to 1400, right is 940 and left stays
        // within -460 to 300. std::clamp needs minimum <= maximum.
        left = std::clamp(left + delta.x(), right - maximum.width(), right - minimum.width());
    }
    if (edges & Qt::RightEdge) {
        right = std::clamp(right + delta.x(), left + minimum.width(), left + maximum.width());
    }
    if (edges & Qt::TopEdge) {
        top = std::clamp(top + delta.y(), bottom - maximum.height(), bottom - minimum.height());
    }
    if (edges & Qt::BottomEdge) {
        bottom = std::clamp(bottom + delta.y(), top + minimum.height(), top + maximum.height());
    }
    return QRect(left, top, right - left, bottom - top);
}

Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Top-left has both flags and bottom-right has neither, so equality means the falling
        // diagonal.
        const bool falling = edges.testFlag(Qt::LeftEdge) == edges.testFlag(Qt::TopEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal) {
        return Qt::SizeHorCursor;
    }
    if (vertical) {
        return Qt::SizeVerCursor;
    }
    return Qt::ArrowCursor;
}

}  // namespace orvane::bar

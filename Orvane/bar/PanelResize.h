#pragma once
// Resizing the frameless floating bar from its edges: which edges a point is near, and the
// frame a manual resize gives. Plain values: any thread.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace orvane::bar {

// How close to an edge (in pixels) a press resizes instead of moving.
inline constexpr int kResizeMargin = 5;

// The edges within kResizeMargin of `position` inside a window of `size`; none outside it.
Qt::Edges edgesAt(QPoint position, QSize size);

// `start` with `edges` moved by `delta`, kept within `minimum`...`maximum`; the opposite edges
// stay where they were.
QRect resizedFrame(const QRect& start, Qt::Edges edges, QPoint delta, QSize minimum, QSize maximum);

// The cursor that shows which edges a press would resize.
Qt::CursorShape cursorFor(Qt::Edges edges);

}  // namespace orvane::bar

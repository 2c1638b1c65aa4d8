#pragma once
// Moving the floating bar by pressing anywhere that is not a control and dragging.
// WindowDragGesture starts the move only once the pointer has travelled past the drag distance
// with the button held: a move started at the press outlives a quick tap (the window manager
// sees the release before its move begins, and the bar then follows the pointer until the next
// click). It asks the window manager to move the window, and moves it by hand where none offers
// that. WindowDragArea is an empty area (open-hand cursor) that does it. GUI thread only.

#include <QPoint>
#include <QWidget>
#include <optional>

class QMouseEvent;

namespace orvane::bar {

class WindowDragGesture {
  public:
    // Each returns whether it handled the event.
    bool press(QWidget& from, QMouseEvent& event);
    bool move(QWidget& from, QMouseEvent& event);
    bool release(QWidget& from, QMouseEvent& event);

    // Whether the pointer has left the press point far enough for a drag, with the left button
    // still held (the same test starts an edge resize).
    static bool travelledFar(QPoint pressGlobal, const QMouseEvent& event);

  private:
    enum class Phase { idle, pressed, movedByWindowManager, movedByHand };
    Phase phase_ = Phase::idle;
    QPoint pressGlobal_;
    // The press point relative to the window's top-left, for a move by hand.
    QPoint grabOffset_;
};

class WindowDragArea : public QWidget {
  public:
    explicit WindowDragArea(QWidget* parent = nullptr);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    WindowDragGesture gesture_;
};

}  // namespace orvane::bar

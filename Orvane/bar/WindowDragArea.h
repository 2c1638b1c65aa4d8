#pragma once
// Moving the floating bar by pressing anywhere that is not a control. WindowDragGesture asks the
// window manager to move the window, and moves it by hand where none offers that.
// WindowDragArea is an empty area (open-hand cursor) that does it. GUI thread only.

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

  private:
    // The press point relative to the window's top-left, while moving by hand.
    std::optional<QPoint> grabOffset_;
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

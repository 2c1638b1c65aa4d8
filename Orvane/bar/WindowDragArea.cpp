/*
 * Tracks one left-button drag as a small state machine and turns it into a window move. A press
 * records where the window was grabbed, the first move far enough away picks who carries out the
 * move, and the release returns to idle. The widget forwards its mouse events to the gesture and
 * gives the base class those it does not handle.
 */
#include "Orvane/bar/WindowDragArea.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace orvane::bar {

bool WindowDragGesture::travelledFar(QPoint pressGlobal, const QMouseEvent& event) {
    return (event.buttons() & Qt::LeftButton) &&
           (event.globalPosition().toPoint() - pressGlobal).manhattanLength() >=
               QApplication::startDragDistance();
}

bool WindowDragGesture::press(QWidget& from, QMouseEvent& event) {
    if (event.button() != Qt::LeftButton) {
        return false;
    }
    phase_ = Phase::pressed;
    pressGlobal_ = event.globalPosition().toPoint();
    // Pressing at (500, 400) on a window at (300, 380) stores (200, 20); with the pointer at (520,
    // 410), a move by hand puts the window at (320, 390).
    grabOffset_ = pressGlobal_ - from.window()->frameGeometry().topLeft();
    return true;
}

bool WindowDragGesture::move(QWidget& from, QMouseEvent& event) {
    if (phase_ == Phase::idle) {
        return false;
    }
    if (!(event.buttons() & Qt::LeftButton)) {
        phase_ = Phase::idle;  // the release went elsewhere
        return false;
    }
    if (phase_ == Phase::pressed) {
        if (!travelledFar(pressGlobal_, event)) {
            // Still handled while below the distance, so the parent does not see half a gesture.
            return true;
        }
        QWindow* handle = from.window()->windowHandle();
        // The choice is made once per drag, since the phase leaves pressed here. A window without
        // a native handle is moved by hand.
        phase_ =
            handle && handle->startSystemMove() ? Phase::movedByWindowManager : Phase::movedByHand;
    }
    // No window manager move (none running, or the platform has none): follow the pointer.
    if (phase_ == Phase::movedByHand) {
        from.window()->move(event.globalPosition().toPoint() - grabOffset_);
    }
    return true;
}

bool WindowDragGesture::release(QWidget&, QMouseEvent& event) {
    if (phase_ == Phase::idle || event.button() != Qt::LeftButton) {
        return false;
    }
    phase_ = Phase::idle;
    return true;
}

WindowDragArea::WindowDragArea(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void WindowDragArea::mousePressEvent(QMouseEvent* event) {
    if (!gesture_.press(*this, *event)) {
        // The base class ignores the event, which lets it travel on to the parent widget.
        QWidget::mousePressEvent(event);
    }
}

void WindowDragArea::mouseMoveEvent(QMouseEvent* event) {
    if (!gesture_.move(*this, *event)) {
        QWidget::mouseMoveEvent(event);
    }
}

void WindowDragArea::mouseReleaseEvent(QMouseEvent* event) {
    if (!gesture_.release(*this, *event)) {
        QWidget::mouseReleaseEvent(event);
    }
}

}  // namespace orvane::bar

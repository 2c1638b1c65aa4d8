#include "Orvane/bar/WindowDragArea.h"

#include <QMouseEvent>
#include <QWindow>

namespace orvane::bar {

bool WindowDragGesture::press(QWidget& from, QMouseEvent& event) {
    if (event.button() != Qt::LeftButton) {
        return false;
    }
    QWidget* window = from.window();
    if (QWindow* handle = window->windowHandle(); handle && handle->startSystemMove()) {
        return true;
    }
    // No window manager move (none running, or the platform has none): follow the pointer.
    grabOffset_ = event.globalPosition().toPoint() - window->frameGeometry().topLeft();
    return true;
}

bool WindowDragGesture::move(QWidget& from, QMouseEvent& event) {
    if (!grabOffset_ || !(event.buttons() & Qt::LeftButton)) {
        return false;
    }
    from.window()->move(event.globalPosition().toPoint() - *grabOffset_);
    return true;
}

bool WindowDragGesture::release(QWidget&, QMouseEvent& event) {
    if (!grabOffset_ || event.button() != Qt::LeftButton) {
        return false;
    }
    grabOffset_.reset();
    return true;
}

WindowDragArea::WindowDragArea(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void WindowDragArea::mousePressEvent(QMouseEvent* event) {
    if (!gesture_.press(*this, *event)) {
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

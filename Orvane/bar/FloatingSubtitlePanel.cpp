#include "Orvane/bar/FloatingSubtitlePanel.h"

#include <algorithm>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "Orvane/bar/AllDesktops.h"
#include "Orvane/bar/FloatingSubtitleBarView.h"
#include "Orvane/bar/PanelFrame.h"
#include "Orvane/bar/PanelResize.h"
#include "Orvane/bar/SubtitleToolbar.h"
#include "Orvane/bar/WindowDragArea.h"
#include "Orvane/session/SessionController.h"
#include "Orvane/ui/WindowSystem.h"
#include "platform/dispatch/MainQueue.h"

namespace orvane::bar {

namespace {

constexpr auto kSettleDelay = std::chrono::milliseconds(250);

QRectF primaryScreenGeometry() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        return screen->geometry();
    }
    return QRectF(0, 0, 1440, 900);
}

// A tool window has no task-bar entry; a minimised bar needs one to come back.
Qt::WindowFlags windowFlagsFor(BarReturn barReturn) {
    const Qt::WindowFlags type = barReturn == BarReturn::taskBar ? Qt::Window : Qt::Tool;
    return type | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

}  // namespace

FloatingSubtitlePanel::FloatingSubtitlePanel(std::shared_ptr<SessionController> controller,
                                             BarReturn barReturn)
    : QWidget(nullptr, windowFlagsFor(barReturn)), controller_(std::move(controller)) {
    // What the task bar shows for it when there is no tray.
    setWindowTitle(QStringLiteral("Orvane"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    // Tool tips normally show only in the active window, which this never is.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(static_cast<int>(kPanelMinWidth), static_cast<int>(kPanelMinHeight));
    setMaximumSize(static_cast<int>(kPanelMaxWidth), static_cast<int>(kPanelMaxHeight));
    setGeometry(initialGeometry());
    positionKnown_ = !ui::onWayland();
    launchPosition_ = pos();
    lastStored_ = geometry();

    auto* content = new QVBoxLayout(this);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSizeConstraint(QLayout::SetNoConstraint);
    view_ = new FloatingSubtitleBarView(controller_, this);
    view_->toolbar().setHideRestoresFromTaskBar(barReturn == BarReturn::taskBar);
    content->addWidget(view_);
    view_->setMinimumHeightListener([this](int rows) { keepRowsMinimum(rows); });

    // The window's own events see every press first, so the edges resize even where the bar's
    // controls reach them.
    create();
    if (QWindow* handle = windowHandle()) {
        handle->installEventFilter(this);
    }
}

FloatingSubtitlePanel::~FloatingSubtitlePanel() {
    // A move that has not settled yet is still the user's last frame.
    if (persistTimer_) {
        persistPanelFrame();
    }
}

QRect FloatingSubtitlePanel::initialGeometry() const {
    const QRectF primary = primaryScreenGeometry();
    std::optional<QRectF> visible;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        visible = toBottomLeftRect(screen->availableGeometry(), primary);
    }
    const auto saved = controller_->defaults()->getString(kPanelFrameKey);
    return toQtRect(initialPanelFrame(saved, visible), primary).toRect();
}

void FloatingSubtitlePanel::keepRowsMinimum(int rowsHeight) {
    const int minimum = std::clamp(rowsHeight, static_cast<int>(kPanelMinHeight),
                                   static_cast<int>(kPanelMaxHeight));
    if (minimum == minimumHeight()) {
        return;
    }
    const QRect before = geometry();
    setMinimumHeight(minimum);
    if (before.height() < minimum) {
        // Grows upwards: the bar usually sits just above the screen's bottom edge.
        setGeometry(before.x(), before.y() + before.height() - minimum, before.width(), minimum);
    }
}

void FloatingSubtitlePanel::setUrlOpener(std::function<void(const std::string&)> opener) {
    view_->setUrlOpener(std::move(opener));
}

void FloatingSubtitlePanel::persistPanelFrame() {
    persistTimer_.reset();
    QRect frame = geometry();
    if (!positionKnown_) {
        frame.moveTopLeft(launchPosition_);
    }
    lastStored_ = frame;
    const QRectF stored = toBottomLeftRect(QRectF(frame), primaryScreenGeometry());
    // The store keeps the value in memory when the file cannot be written; the frame is stored
    // again on the next move.
    if (const Status written =
            controller_->defaults()->setString(kPanelFrameKey, formatRectText(stored));
        !written) {
        qWarning("orvane: the floating bar's frame was not saved: %s",
                 written.error().description.c_str());
    }
}

void FloatingSubtitlePanel::framesChanged() {
    // Configure events at launch repeat the frame that was applied: they are not moves.
    if (!isVisible() || lastStored_ == geometry()) {
        return;
    }
    if (!positionKnown_ && lastStored_ && lastStored_->size() == size()) {
        return;
    }
    persistTimer_ = dispatch::Timer::oneShot(dispatch::mainQueue(), kSettleDelay,
                                             [this] { persistPanelFrame(); });
}

void FloatingSubtitlePanel::showEvent(QShowEvent* event) {
    // Sent before the window is mapped, so the window manager sees it at once.
    requestAllDesktops(*this);
    QWidget::showEvent(event);
}

void FloatingSubtitlePanel::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    framesChanged();
}

void FloatingSubtitlePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!edgeResize_ || edgeResize_->phase != EdgeResize::Phase::byHand) {
        framesChanged();
    }
}

bool FloatingSubtitlePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != windowHandle()) {
        return QWidget::eventFilter(watched, event);
    }
    // Shown without focus, the bar becomes the active window when the user clicks it, so the
    // window shortcuts reach it.
    if (event->type() == QEvent::MouseButtonPress && !isActiveWindow()) {
        activateWindow();
    }
    if (handleEdgeEvent(event)) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool FloatingSubtitlePanel::handleEdgeEvent(QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    if (edgeResize_) {
        EdgeResize& resize = *edgeResize_;
        if (type == QEvent::MouseMove && !(mouse->buttons() & Qt::LeftButton)) {
            edgeResize_.reset();  // the release went elsewhere
            return false;
        }
        if (type == QEvent::MouseMove && resize.phase == EdgeResize::Phase::pressed) {
            // As with a move: a resize begun at the press would outlive a quick tap.
            if (!WindowDragGesture::travelledFar(resize.pressGlobal, *mouse)) {
                return true;
            }
            resize.phase = windowHandle()->startSystemResize(resize.edges)
                               ? EdgeResize::Phase::byWindowManager
                               : EdgeResize::Phase::byHand;
        }
        if (type == QEvent::MouseMove && resize.phase == EdgeResize::Phase::byHand) {
            setGeometry(resizedFrame(resize.startFrame, resize.edges, global - resize.pressGlobal,
                                     minimumSize(), maximumSize()));
        } else if (type == QEvent::MouseButtonRelease) {
            const bool byHand = resize.phase == EdgeResize::Phase::byHand;
            edgeResize_.reset();
            if (byHand) {
                persistPanelFrame();
            }
        }
        if (type != QEvent::MouseButtonPress) {
            return true;
        }
        edgeResize_.reset();  // a press the window manager's resize left unreleased
    }
    const Qt::Edges edges = edgesAt(mouse->position().toPoint(), size());
    if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
        // The resize cursor at the edges; back inside, the cursor of the widget underneath.
        if (edges) {
            windowHandle()->setCursor(cursorFor(edges));
            showsEdgeCursor_ = true;
        } else if (showsEdgeCursor_) {
            const QWidget* under = childAt(mouse->position().toPoint());
            windowHandle()->setCursor(under ? under->cursor() : cursor());
            showsEdgeCursor_ = false;
        }
        return false;
    }
    if (type != QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton || !edges) {
        return false;
    }
    edgeResize_ = EdgeResize{edges, global, geometry(), EdgeResize::Phase::pressed};
    return true;
}
}  // namespace orvane::bar

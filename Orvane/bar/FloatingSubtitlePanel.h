#pragma once
// FloatingSubtitlePanel: the one small window that floats above the meeting with the live
// subtitles. Frameless, above other windows, on every desktop where the window manager allows.
// It never takes keyboard focus by being shown; a click on it makes it the active window, so
// the window shortcuts (Ctrl+Q, Ctrl++, Ctrl+-) work from it. Dragging any empty part moves
// it; its edges resize it within 640 × 152 ... 1400 × 460. Its frame is kept in the preferences
// and restored at the next launch.
//
// GUI thread (the main queue) only. It starts hidden: the application shows it (show(),
// raise(); never activateWindow()) and sets click-through.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/dispatch/Timer.h"

namespace orvane {
class SessionController;
}

namespace orvane::bar {

class FloatingSubtitleBarView;

// Where the user brings a hidden bar back from. Without a tray there is no status menu: the bar
// is minimised instead of hidden, so it needs an entry in the task bar.
enum class BarReturn { trayMenu, taskBar };

class FloatingSubtitlePanel final : public QWidget {
  public:
    // Builds the bar on `controller`; the frame comes from the controller's preferences.
    explicit FloatingSubtitlePanel(std::shared_ptr<SessionController> controller,
                                   BarReturn barReturn = BarReturn::trayMenu);
    ~FloatingSubtitlePanel() override;

    // How links (the sound settings) are opened; the application shell supplies it.
    void setUrlOpener(std::function<void(const std::string&)> opener);

    // Stores the current frame under the frame key (where the window system keeps the position
    // from the program, the launch position with the current size).
    void persistPanelFrame();

    FloatingSubtitleBarView& barView() const { return *view_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QRect initialGeometry() const;
    // Moves and live resizes arrive as many events: the frame is stored once they settle.
    void framesChanged();
    // Raises the minimum height above the fixed one while the rows shown need more (the My Mic
    // tray), and lowers it back when they do not.
    void keepRowsMinimum(int rowsHeight);
    bool handleEdgeEvent(QEvent* event);

    std::shared_ptr<SessionController> controller_;
    FloatingSubtitleBarView* view_ = nullptr;
    std::shared_ptr<dispatch::Timer> persistTimer_;
    std::optional<QRect> lastStored_;
    // Wayland tells a client neither where its window is nor lets it choose: there only the size
    // is the user's, and the position stored stays the one the bar asked for at launch.
    bool positionKnown_ = true;
    QPoint launchPosition_;
    // A press on an edge: it becomes a resize, by the window manager or by hand, once the
    // pointer has moved with the button held.
    struct EdgeResize {
        enum class Phase { pressed, byWindowManager, byHand };
        Qt::Edges edges;
        QPoint pressGlobal;
        QRect startFrame;
        Phase phase = Phase::pressed;
    };
    std::optional<EdgeResize> edgeResize_;
    bool showsEdgeCursor_ = false;
};

}  // namespace orvane::bar

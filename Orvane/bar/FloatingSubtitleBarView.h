#pragma once
// FloatingSubtitleBarView: the whole content of the floating panel. The toolbar, a hairline,
// the live subtitles, the My Mic tray while My Mic is on, and at most one banner, on a dark
// rounded background. It redraws once per burst of controller changes and sends every click
// to the controller through BarActions. GUI thread (the main queue) only.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "Orvane/bar/BarActions.h"
#include "Orvane/bar/WindowDragArea.h"

namespace orvane {
class SessionController;
}

namespace orvane::ui {
class ControllerBridge;
}

namespace orvane::bar {

class MissingKeyBanner;
class MyMicTray;
class StatusBanner;
class SubtitleBody;
class SubtitleToolbar;

class FloatingSubtitleBarView final : public QWidget {
  public:
    explicit FloatingSubtitleBarView(std::shared_ptr<SessionController> controller,
                                     QWidget* parent = nullptr);
    ~FloatingSubtitleBarView() override;

    // How links (the sound settings) are opened; the application shell supplies it.
    void setUrlOpener(std::function<void(const std::string&)> opener);

    // Redraws from the controller now (it also happens after every burst of changes).
    void refresh();

    // The least height at which every row shown fits with one whole subtitle line; told to
    // `listener` whenever it changes (the panel keeps its own minimum at least that high).
    int rowsMinimumHeight() const { return rowsMinimumHeight_; }
    void setMinimumHeightListener(std::function<void(int)> listener);

    bool isHoveringQuit() const { return hoveringQuit_; }

    SubtitleToolbar& toolbar() const { return *toolbar_; }
    SubtitleBody& body() const { return *body_; }
    MyMicTray& tray() const { return *tray_; }
    MissingKeyBanner& missingKeyBanner() const { return *missingKey_; }
    StatusBanner& statusBanner() const { return *status_; }

    QSize minimumSizeHint() const override { return QSize(0, 0); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Empty parts of the bar move the window too.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // Chooses the tray's prompt lines for the height there is and updates rowsMinimumHeight.
    void fitRows(bool trayShown, bool bannerShown);

    std::shared_ptr<SessionController> controller_;
    BarActions actions_;
    std::unique_ptr<ui::ControllerBridge> bridge_;
    bool hoveringQuit_ = false;
    int rowsMinimumHeight_ = 0;
    std::function<void(int)> minimumHeightListener_;
    WindowDragGesture gesture_;

    SubtitleToolbar* toolbar_ = nullptr;
    SubtitleBody* body_ = nullptr;
    MyMicTray* tray_ = nullptr;
    MissingKeyBanner* missingKey_ = nullptr;
    StatusBanner* status_ = nullptr;
};

}  // namespace orvane::bar

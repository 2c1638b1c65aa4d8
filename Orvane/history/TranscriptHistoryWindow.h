#pragma once
// The transcript and audio history window: toolbar, the scrolling transcript and the footer,
// redrawn from the session as it changes. Made once by the application shell and kept; closing
// only hides it, so the search and the auto-scroll choice survive. GUI thread only.

#include <QWidget>
#include <memory>

#include "Orvane/history/Clipboard.h"
#include "Orvane/session/SessionController.h"

namespace orvane::history {
class HistoryFooter;
class HistoryModel;
class HistoryToolbar;
class TranscriptList;
}  // namespace orvane::history

namespace orvane::ui {
class ControllerBridge;
}

namespace orvane {

class TranscriptHistoryWindow final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 760;
    static constexpr int kHeight = 680;
    static constexpr int kMinimumWidth = 600;
    static constexpr int kMinimumHeight = 440;

    // Copies go to the desktop clipboard.
    explicit TranscriptHistoryWindow(std::shared_ptr<SessionController> controller,
                                     QWidget* parent = nullptr);
    TranscriptHistoryWindow(std::shared_ptr<SessionController> controller,
                            std::shared_ptr<history::Clipboard> clipboard,
                            QWidget* parent = nullptr);
    ~TranscriptHistoryWindow() override;

    // Shows the window in front (restored if minimised) and asks for the focus (a window
    // manager may refuse it). The first time it is centred on the screen.
    void present();

    history::HistoryModel& model() const { return *model_; }
    history::HistoryToolbar* toolbar() const { return toolbar_; }
    history::TranscriptList* transcriptList() const { return list_; }
    history::HistoryFooter* footer() const { return footer_; }

  signals:
    // The user closed (hid) the window.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void sessionChanged(SessionProperty property);
    void refreshChrome();

    std::shared_ptr<SessionController> controller_;
    std::unique_ptr<history::HistoryModel> model_;
    history::HistoryToolbar* toolbar_;
    history::TranscriptList* list_;
    history::HistoryFooter* footer_;
    std::size_t lastSegmentCount_;
    bool centred_ = false;
    std::unique_ptr<ui::ControllerBridge> bridge_;
};

}  // namespace orvane

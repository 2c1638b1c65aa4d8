#pragma once
// The subtitle bar's top row: grip and status, language pair, Start/Stop, the Earbud and My Mic
// toggles, and history, export menu, settings, hide and quit. It draws from a snapshot and hands
// every click to BarActions. GUI thread only.

#include <QWidget>
#include <array>

#include "Orvane/bar/BarActions.h"
#include "Orvane/bar/BarModel.h"

class QHBoxLayout;
class QMenu;
class QAction;

namespace orvane::bar {

class HudButton;
class StatusPill;
class WindowDragArea;

class SubtitleToolbar final : public QWidget {
    Q_OBJECT

  public:
    SubtitleToolbar(BarActions& actions, QWidget* parent = nullptr);

    // Redraws from `snapshot`; `hoveringQuit` is the pointer over the quit button; `barWidth`
    // picks the padding.
    void sync(const BarSnapshot& snapshot, bool hoveringQuit, double barWidth);
    // The hide button's hint: reopened from the tray menu, or (no tray) restored from the task
    // bar.
    void setHideRestoresFromTaskBar(bool taskBar);

    // The pieces, for the bar's own tests.
    StatusPill& statusPill() const { return *pill_; }
    WindowDragArea& gripGroup() const { return *grip_; }
    HudButton& languagePair() const { return *pair_; }
    HudButton& startStop() const { return *startStop_; }
    HudButton& earbud() const { return *earbud_; }
    HudButton& myMic() const { return *myMic_; }
    HudButton& history() const { return *history_; }
    HudButton& exportButton() const { return *export_; }
    QMenu& exportMenu() const { return *menu_; }
    QAction& exportAction(ExportItem item) const { return *menuActions_[static_cast<int>(item)]; }
    HudButton& settings() const { return *settings_; }
    HudButton& hide() const { return *hide_; }
    HudButton& quit() const { return *quit_; }

  signals:
    void quitHoverChanged(bool hovering);

  private:
    void buildMenu();
    void syncMenu(const BarSnapshot& snapshot);

    BarActions& actions_;
    QHBoxLayout* row_ = nullptr;
    WindowDragArea* grip_ = nullptr;
    StatusPill* pill_ = nullptr;
    HudButton* pair_ = nullptr;
    HudButton* startStop_ = nullptr;
    HudButton* earbud_ = nullptr;
    HudButton* myMic_ = nullptr;
    HudButton* history_ = nullptr;
    HudButton* export_ = nullptr;
    QMenu* menu_ = nullptr;
    std::array<QAction*, 8> menuActions_{};
    HudButton* settings_ = nullptr;
    HudButton* hide_ = nullptr;
    HudButton* quit_ = nullptr;
    BarSnapshot last_;
};

}  // namespace orvane::bar

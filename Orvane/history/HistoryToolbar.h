#pragma once
// The two rows above the history list: capture status, line count, recorded audio and
// Start/Stop; then search, "Auto-scroll", Copy All and the two export menus. It draws what the
// model says and hands every user action to it. GUI thread only.

#include <QWidget>

#include "Orvane/history/SearchField.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QMenu;

namespace orvane::history {

class HistoryModel;

class HistoryToolbar final : public QWidget {
    Q_OBJECT

  public:
    // `model` outlives the toolbar.
    explicit HistoryToolbar(HistoryModel& model, QWidget* parent = nullptr);

    // Redraws from the session and the model.
    void refresh();

    QLabel* statusLabel() const { return statusLabel_; }
    QLabel* countLabel() const { return countLabel_; }
    QLabel* audioLabel() const { return audioLabel_; }
    QPushButton* startStopButton() const { return startStop_; }
    SearchField* searchField() const { return search_; }
    QCheckBox* autoScrollBox() const { return autoScroll_; }
    QPushButton* copyAllButton() const { return copyAll_; }
    QPushButton* exportTextButton() const { return exportText_; }
    QPushButton* exportAudioButton() const { return exportAudio_; }
    QMenu* exportTextMenu() const { return exportTextMenu_; }
    QMenu* exportAudioMenu() const { return exportAudioMenu_; }

  signals:
    // The user changed the search text.
    void searchChanged();

  private:
    QWidget* makeRow1();
    QWidget* makeRow2();

    HistoryModel& model_;
    QFrame* statusPill_;
    QLabel* statusDot_;
    QLabel* statusLabel_;
    QLabel* countLabel_;
    QLabel* audioLabel_;
    QPushButton* startStop_;
    SearchField* search_;
    QCheckBox* autoScroll_;
    QPushButton* copyAll_;
    QPushButton* exportText_;
    QPushButton* exportAudio_;
    QMenu* exportTextMenu_;
    QMenu* exportAudioMenu_;
    // The look last applied, so a redraw without change leaves the widgets alone.
    int runningLook_ = -1;
    int audioLook_ = -1;
    int copiedLook_ = -1;
};

}  // namespace orvane::history

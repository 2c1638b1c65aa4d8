#pragma once
// The band below the history list: the local-audio note and "Clear Session". GUI thread only.

#include <QWidget>

class QPushButton;

namespace orvane::ui {
class ElidedLabel;
}

namespace orvane::history {

class HistoryModel;

class HistoryFooter final : public QWidget {
    Q_OBJECT

  public:
    // `model` outlives the footer.
    explicit HistoryFooter(HistoryModel& model, QWidget* parent = nullptr);
    void refresh();

    ui::ElidedLabel* noteLabel() const { return note_; }
    QPushButton* clearButton() const { return clear_; }

  private:
    HistoryModel& model_;
    ui::ElidedLabel* note_;
    QPushButton* clear_;
};

}  // namespace orvane::history

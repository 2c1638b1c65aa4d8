#pragma once
// The placeholder of the history list when no card is shown: a symbol, a title, a short body
// and, before any capture, a "Start Live Capture" button. GUI thread only.

#include <QWidget>

#include "Orvane/history/HistoryRules.h"

class QLabel;
class QPushButton;

namespace orvane::history {

class HistoryEmptyState final : public QWidget {
    Q_OBJECT

  public:
    explicit HistoryEmptyState(QWidget* parent = nullptr);
    void setState(const EmptyState& state);

    QLabel* titleLabel() const { return title_; }
    QLabel* bodyLabel() const { return body_; }
    QPushButton* startButton() const { return start_; }

  signals:
    void startRequested();

  private:
    QLabel* title_;
    QLabel* body_;
    QPushButton* start_;
};

}  // namespace orvane::history

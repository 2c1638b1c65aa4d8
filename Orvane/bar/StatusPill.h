#pragma once
// The toolbar's status capsule: a dot and "Live", "Starting…" or "Ready". Not a control: presses
// pass to the drag area beneath. GUI thread only.

#include <QWidget>

namespace orvane::bar {

class StatusPill final : public QWidget {
  public:
    explicit StatusPill(QWidget* parent = nullptr);

    void setRunning(bool running);
    bool isRunning() const { return running_; }
    // Shown only while not running.
    void setStarting(bool starting);
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool running_ = false;
    bool starting_ = false;
};

}  // namespace orvane::bar

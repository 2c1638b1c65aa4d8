#pragma once
// The toolbar's status capsule: a dot and "Live" or "Ready". Not a control: presses pass to the
// drag area beneath. GUI thread only.

#include <QWidget>

namespace orvane::bar {

class StatusPill final : public QWidget {
  public:
    explicit StatusPill(QWidget* parent = nullptr);

    void setRunning(bool running);
    bool isRunning() const { return running_; }
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool running_ = false;
};

}  // namespace orvane::bar

#pragma once
// A switch-style toggle without a label: a capsule track, tinted when on, with a round knob.
// GUI thread only. Like any checkable button it emits clicked(bool) only for the user's presses
// and key presses; views sync it with setChecked, which never emits clicked.

#include <QAbstractButton>
#include <QColor>

namespace orvane::settings {

class ToggleSwitch final : public QAbstractButton {
    Q_OBJECT

  public:
    explicit ToggleSwitch(QColor tint, QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor tint_;
};

}  // namespace orvane::settings

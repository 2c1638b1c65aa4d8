#pragma once
// HudButton: the bar's painted controls (capsules, square icon buttons, banner capsules): an
// optional symbol and an optional text on a filled, optionally outlined, rounded shape. Never
// takes focus and never shrinks below its content; one that shows only a symbol is named for
// screen readers by its tooltip. GUI thread only.

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

namespace orvane::bar {

struct HudButtonLook {
    QString symbol;  // empty: none
    double symbolSize = 12;
    QColor symbolColor;
    QString text;  // empty: none
    QFont font;
    QColor textColor;
    QColor fill;
    std::optional<QColor> stroke;
    double radius = -1;  // ui::kCapsule
    double paddingH = 10;
    double height = 28;
    double spacing = 5;
    // A fixed width (square icon buttons); 0: from the content.
    double width = 0;
    // A small dot in the top-right corner (the history badge).
    std::optional<QColor> badge;

    bool operator==(const HudButtonLook&) const = default;
};

class HudButton : public QAbstractButton {
    Q_OBJECT

  public:
    explicit HudButton(QWidget* parent = nullptr);

    void setLook(const HudButtonLook& look);
    const HudButtonLook& look() const { return look_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  signals:
    void hoverChanged(bool hovering);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void nameForScreenReaders();

    HudButtonLook look_;
};

}  // namespace orvane::bar

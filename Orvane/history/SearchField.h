#pragma once
// The history search's text field. Its placeholder is long and the row gives the field only
// what its fixed buttons leave; with a wide system font QLineEdit would cut it off with "…" at
// the window's default width. The field draws the placeholder itself, narrowed (down to
// kMinimumWidthFactor) until it fits, and cuts it off only below that. GUI thread only.

#include <QLineEdit>

namespace orvane::history {

class SearchField final : public QLineEdit {
    Q_OBJECT

  public:
    static constexpr double kMinimumWidthFactor = 0.8;

    explicit SearchField(QWidget* parent = nullptr);

    // The horizontal scale the placeholder is drawn at (1 when it fits at its own width).
    double placeholderWidthFactor() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QRectF placeholderArea() const;
    void hideOwnPlaceholder();

    QColor placeholderColour_;
};

}  // namespace orvane::history

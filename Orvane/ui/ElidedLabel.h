#pragma once
// ElidedLabel: one line of plain text that, given less width than it needs, ends in "…" instead
// of being cut mid-letter. text() stays the whole text. GUI thread only.

#include <QLabel>

namespace orvane::ui {

class ElidedLabel final : public QLabel {
  public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    // What is drawn at the current width.
    QString shownText() const;

    // It can shrink to nothing; it asks for its whole text's width.
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvane::ui

#pragma once
// The grip glyph that leads the toolbar: three rows of two dots in a 10 × 14 frame. It takes no
// mouse input, so a press on it reaches the drag area beneath. GUI thread only.

#include <QWidget>

namespace orvane::bar {

class DragGripDots final : public QWidget {
  public:
    explicit DragGripDots(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvane::bar

#pragma once
// The live lines in large type: a placeholder while nothing is recognised, else the original
// and its translation, both cut at the head when too long. The whole body moves the window
// when dragged. GUI thread only.

#include "Orvane/bar/BarModel.h"
#include "Orvane/bar/WindowDragArea.h"

namespace orvane::bar {

class HeadElidedText;

class SubtitleBody final : public WindowDragArea {
  public:
    explicit SubtitleBody(QWidget* parent = nullptr);

    void sync(const BarSnapshot& snapshot);

    // The least height that still shows one whole line at bar width `width`: the translation's
    // when there is one, else the placeholder's or the original's.
    int oneLineHeight(int width) const;

    HeadElidedText& placeholder() const { return *placeholder_; }
    HeadElidedText& original() const { return *original_; }
    HeadElidedText& translation() const { return *translation_; }

    // It asks for no height of its own and gets what the other rows leave.
    QSize sizeHint() const override { return QSize(0, 0); }
    bool hasHeightForWidth() const override { return false; }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Gives up lines (the translation's third, then the original's second, then the
    // translation's second, then the original) until what is left fits the body's height: the
    // translation keeps a line whenever one fits. No line is ever cut in half: a body too low
    // for one whole line shows none.
    void fitLines();

    bool isPlaceholder_ = true;
    bool hasTranslation_ = false;

    HeadElidedText* placeholder_ = nullptr;
    HeadElidedText* original_ = nullptr;
    HeadElidedText* translation_ = nullptr;
};

}  // namespace orvane::bar

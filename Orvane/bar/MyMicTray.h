#pragma once
// The My Mic tray under the subtitles: which language to speak, what the microphone heard, and
// the instant prompt. GUI thread only.

#include <QWidget>

#include "Orvane/bar/BarModel.h"

class QLabel;

namespace orvane::bar {

class HeadElidedText;

class MyMicTray final : public QWidget {
  public:
    explicit MyMicTray(QWidget* parent = nullptr);

    void sync(const TrayContent& content);

    // The tray's height at bar width `width` with the prompt in at most `promptLines` lines.
    int heightWith(int width, int promptLines) const;
    void setPromptLines(int lines);

    QLabel& sayIn() const { return *sayIn_; }
    HeadElidedText& heard() const { return *heard_; }
    HeadElidedText& prompt() const { return *prompt_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* sayIn_ = nullptr;
    HeadElidedText* heard_ = nullptr;
    HeadElidedText* prompt_ = nullptr;
};

}  // namespace orvane::bar

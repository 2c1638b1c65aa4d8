#pragma once
// One transcript line in the history list: time, channel badge, copy button, the original and,
// when there is one, the translation, all as plain selectable text. The live line uses the same
// card with live colours. Stored lines never change, so a card remembers its sizes: a long
// session relays out without measuring every text again. Its texts become selectable when the
// pointer first enters it, since a selectable label lays its text out as a whole document and
// thousands of them make every new line slow. GUI thread only.

#include <QFrame>
#include <map>
#include <optional>
#include <string>

#include "core/transcript/TranscriptSegment.h"

class QLabel;
class QToolButton;

namespace orvane::history {

class SegmentCard final : public QFrame {
    Q_OBJECT

  public:
    SegmentCard(bool isLive, QWidget* parent = nullptr);

    // Shows the texts; unchanged texts are not set again, so a selection survives a redraw.
    void setContent(const std::string& timeText, TranscriptSegment::Channel channel,
                    const std::string& original, const std::string& translated);

    bool isLive() const { return isLive_; }
    const std::string& original() const { return original_; }
    const std::string& translated() const { return translated_; }
    QLabel* originalLabel() const { return originalLabel_; }
    QLabel* translationLabel() const { return translationLabel_; }
    QLabel* badgeLabel() const { return badgeLabel_; }
    QToolButton* copyButton() const { return copyButton_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void copyRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

  private:
    void setBadge(TranscriptSegment::Channel channel);
    bool setTextIfChanged(QLabel* label, const std::string& text);

    bool isLive_;
    std::string original_;
    std::string translated_;
    std::optional<TranscriptSegment::Channel> channel_;
    QLabel* timeLabel_;
    QLabel* badgeLabel_;
    QToolButton* copyButton_;
    QLabel* originalLabel_;
    QLabel* translationLabel_;
    bool selectable_ = false;
    mutable std::map<int, int> heightForWidth_;
    mutable std::optional<QSize> sizeHint_;
    mutable std::optional<QSize> minimumSizeHint_;
};

}  // namespace orvane::history

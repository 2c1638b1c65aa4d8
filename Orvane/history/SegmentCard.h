#pragma once
// One transcript line in the history list: time, channel badge, copy button, the original and,
// when there is one, the translation, all as plain selectable text. The live line uses the same
// card with live colours. GUI thread only.

#include <QFrame>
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

  signals:
    void copyRequested();

  private:
    void setBadge(TranscriptSegment::Channel channel);

    bool isLive_;
    std::string original_;
    std::string translated_;
    std::optional<TranscriptSegment::Channel> channel_;
    QLabel* timeLabel_;
    QLabel* badgeLabel_;
    QToolButton* copyButton_;
    QLabel* originalLabel_;
    QLabel* translationLabel_;
};

}  // namespace orvane::history

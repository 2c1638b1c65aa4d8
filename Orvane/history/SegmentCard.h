#pragma once
// The card widget laid over the list row under the pointer: the same look as the painted row
// (CardLook), with the original and the translation as selectable plain text and a working
// copy button. The list keeps at most two of them, so thousands of lines cost no widgets.
// GUI thread only.

#include <QFrame>
#include <string>

#include "Orvane/history/CardLook.h"

class QLabel;
class QToolButton;

namespace orvane::history {

class SegmentCard final : public QFrame {
    Q_OBJECT

  public:
    explicit SegmentCard(QWidget* parent = nullptr);

    // Shows `content` for the card `cardId` (segment index `segmentIndex`, -1 for the live
    // line); unchanged texts are not set again, so a selection survives a redraw.
    void setContent(const std::string& cardId, int segmentIndex, const CardContent& content,
                    const std::string& original, const std::string& translated);

    const std::string& cardId() const { return cardId_; }
    int segmentIndex() const { return segmentIndex_; }
    bool isLive() const { return content_.isLive; }
    const std::string& original() const { return original_; }
    const std::string& translated() const { return translated_; }
    QString badgeText() const;
    bool hasSelectedText() const;

    QLabel* originalLabel() const { return originalLabel_; }
    QLabel* translationLabel() const { return translationLabel_; }
    QToolButton* copyButton() const { return copyButton_; }

  signals:
    void copyRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeParts();

    std::string cardId_;
    int segmentIndex_ = -1;
    CardContent content_;
    CardLayout layout_;
    std::string original_;
    std::string translated_;
    QToolButton* copyButton_;
    QLabel* originalLabel_;
    QLabel* translationLabel_;
};

}  // namespace orvane::history

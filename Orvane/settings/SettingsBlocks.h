#pragma once
// The building blocks every settings tab is made of: the grouped card, the labelled setting row,
// the divider between rows, the small secondary button and plain texts. GUI thread only; each
// factory returns a widget without parent, which the caller's layout takes over.

#include <QFont>
#include <QString>

class QColor;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace orvane::settings {

// A card: cardBg, a 1-point white 8 % border, corner radius 10; rows go into cardLayout(card).
QFrame* groupedCard();
QVBoxLayout* cardLayout(QFrame* card);

// Title at the leading edge, `control` (with its own width) at the trailing edge; at least 40
// high. The title label is named "settingRowTitle".
QWidget* settingRow(const QString& title, QWidget* control);

// A card row padded 14 on all sides: a heading over a wrapping explanation (`textSpacing`
// apart) at the leading edge, `control` at the trailing edge, 12 apart.
struct ExplainedText {
    QString heading;
    double headingPx;
    QString explanation;
    double explanationPx;
    int textSpacing;
};
QWidget* explainedRow(const ExplainedText& text, QWidget* control);

// A 1-point line in white at 5 %.
QWidget* rowDivider();

// 11.5 semibold label grey on white 6 %, 28 high, radius 7.
QPushButton* secondaryButton(const QString& title);

// A label that shows `text` as plain text, never as markup.
QLabel* plainText(const QString& text, const QFont& font, const QColor& color, bool wraps = false);

}  // namespace orvane::settings

/*
 * Makes the shared pieces of the settings pages, so that cards, rows and texts look alike. A tab
 * calls groupedCard(), fetches its layout with cardLayout() and adds rows, which take ready-made
 * controls from the tab. Frames and the button get their colours from style sheets, labels from
 * the palette. The widgets start without a parent; adding one to a layout installed on a widget
 * makes it that widget's child, which is then deleted with it.
 */
#include "Orvane/settings/SettingsBlocks.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Orvane/settings/SettingsStyle.h"
#include "Orvane/ui/LabelText.h"

namespace orvane::settings {

QFrame* groupedCard() {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("groupedCard"));
    // The #groupedCard selector ties the rule to the frame; a rule without a selector would also
    // reach the children and draw a border round the widgets inside.
    card->setStyleSheet(QStringLiteral("#groupedCard { background: %1; border: 1px solid %2; "
                                       "border-radius: 10px; }")
                            .arg(css(palette::cardBg()), css(palette::white(0.08))));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(1, 1, 1, 1);  // inside the border
    layout->setSpacing(0);
    return card;
}

QVBoxLayout* cardLayout(QFrame* card) {
    // The cast is unchecked: it holds because groupedCard() installs a QVBoxLayout. A frame with
    // another kind of layout must not come here.
    return static_cast<QVBoxLayout*>(card->layout());
}

namespace {

// A screen reader says the row's title for its control, which has no text of its own.
void nameAfterTitle(QWidget& control, const QString& title) {
    // A name the caller has already set wins over the title.
    if (control.accessibleName().isEmpty()) {
        control.setAccessibleName(title);
    }
}

}  // namespace

QWidget* settingRow(const QString& title, QWidget* control) {
    auto* row = new QWidget;
    row->setMinimumHeight(40);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 0, 14, 0);
    QLabel* label = plainText(title, settingsFont(12, QFont::Medium), palette::labelGrey());
    label->setObjectName(QStringLiteral("settingRowTitle"));
    nameAfterTitle(*control, title);
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(control);
    return row;
}

QWidget* explainedRow(const ExplainedText& text, QWidget* control) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(text.textSpacing);
    texts->addWidget(plainText(text.heading, settingsFont(text.headingPx, QFont::DemiBold),
                               palette::textPrimary()));
    texts->addWidget(plainText(text.explanation, settingsFont(text.explanationPx, QFont::Normal),
                               palette::textSecondary(), true));
    // Stretch 1 gives the texts the width the control leaves, and the explanation wraps inside it.
    // With 544 inside the margins and a control 38 wide, that is 544 - 12 - 38 = 494.
    layout->addLayout(texts, 1);
    nameAfterTitle(*control, text.heading);
    layout->addWidget(control);
    return row;
}

QWidget* rowDivider() {
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("rowDivider"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("#rowDivider { background: %1; border: none; }")
                            .arg(css(palette::white(0.05))));
    return line;
}

QPushButton* secondaryButton(const QString& title) {
    auto* button = new QPushButton(ui::labelText(title));
    button->setFont(settingsFont(11.5, QFont::DemiBold));
    button->setFixedHeight(28);
    button->setCursor(Qt::PointingHandCursor);
    // The pressed rule names only the background; text colour, border and padding carry over from
    // the first rule.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px "
                                         "solid %3; border-radius: 7px; padding: 0 10px; }"
                                         "QPushButton:pressed { background: %4; }")
                              .arg(css(palette::labelGrey()), css(palette::white(0.06)),
                                   css(palette::white(0.09)), css(palette::white(0.12))));
    return button;
}

QLabel* plainText(const QString& text, const QFont& font, const QColor& color, bool wraps) {
    auto* label = new QLabel(text);
    // QLabel's default AutoText would guess from the text whether it is markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(wraps);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
    return label;
}

}  // namespace orvane::settings

#include "Orvane/ui/AlertDialog.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Orvane/ui/Appearance.h"
#include "Orvane/ui/Colors.h"
#include "Orvane/ui/Font.h"
#include "Orvane/ui/IconProvider.h"
#include "Orvane/ui/LabelText.h"

namespace orvane::ui {

namespace {

const QColor kAmber = rgb(0.984, 0.749, 0.141);

int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    return label;
}

}  // namespace

AlertDialog::AlertDialog(const QString& title, const QString& message, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    setPalette(darkPalette());
    setAutoFillBackground(true);

    auto* icon = new QLabel(this);
    IconProvider::apply(*icon, QStringLiteral("exclamationmark.triangle.fill"), 30, kAmber);
    icon->setAlignment(Qt::AlignTop);

    title_ = plainLabel(title, uiFont(14, QFont::Bold), this);
    message_ = plainLabel(message, uiFont(12.5), this);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wide enough for the longest line, so a path stays on one line while it fits.
    message_->setMinimumWidth(
        std::min(widestLine(message_->fontMetrics(), message) + 4, kMaxMessageWidth));

    ok_ = new QPushButton(labelText(QStringLiteral("OK")), this);
    ok_->setDefault(true);
    ok_->setMinimumWidth(80);
    ok_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; "
                                      "border-radius: 6px; padding: 5px 16px; font-weight: 600; }"
                                      "QPushButton:pressed { background: %3; }")
                           .arg(cssColor(white()), cssColor(rgb(0.055, 0.647, 0.914)),
                                cssColor(rgb(0.03, 0.5, 0.75))));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->setSpacing(6);
    text->addWidget(title_);
    text->addWidget(message_);
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(16);
    column->addLayout(top);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace orvane::ui

/*
 * Builds the centred placeholder once, in the constructor; afterwards only its two texts and the
 * visibility of its button change. setState takes a ready EmptyState, so the choice of wording
 * stays with the caller. A click on the button leaves the widget as the startRequested signal, and
 * nothing here starts a capture itself.
 */
#include "Orvane/history/HistoryEmptyState.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Orvane/history/HistoryStyle.h"
#include "Orvane/ui/Colors.h"
#include "Orvane/ui/Font.h"
#include "Orvane/ui/IconProvider.h"

namespace orvane::history {
namespace {
// Shared by the body's fixed width and the height computed in setState; if the two differed, the
// height would belong to another wrapping.
constexpr int kBodyWidth = 380;
}  // namespace

HistoryEmptyState::HistoryEmptyState(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 90, 0, 90);
    column->setSpacing(10);
    column->setAlignment(Qt::AlignHCenter);

    auto* symbol = symbolLabel(QStringLiteral("text.bubble"), 32, palette::textMuted(), this);
    column->addWidget(symbol, 0, Qt::AlignHCenter);

    title_ = new QLabel(this);
    // QLabel otherwise guesses the format, and a text that looks like HTML would be rendered as
    // markup.
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(ui::uiFont(15, QFont::DemiBold));
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(ui::cssColor(palette::textPrimary())));
    column->addWidget(title_, 0, Qt::AlignHCenter);

    body_ = new QLabel(this);
    body_->setTextFormat(Qt::PlainText);
    body_->setFont(ui::uiFont(12.5));
    body_->setWordWrap(true);
    body_->setAlignment(Qt::AlignHCenter);
    body_->setFixedWidth(kBodyWidth);
    body_->setStyleSheet(QStringLiteral("color: %1;").arg(ui::cssColor(palette::textSecondary())));
    // The button sits 6 below the body, closer than the stack's own spacing.
    auto* bodyAndButton = new QVBoxLayout();
    bodyAndButton->setSpacing(6);
    bodyAndButton->addWidget(body_, 0, Qt::AlignHCenter);
    column->addLayout(bodyAndButton);

    start_ = new QPushButton(QStringLiteral("Start Live Capture"), this);
    start_->setFont(ui::uiFont(12, QFont::Bold));
    start_->setFixedHeight(30);
    start_->setCursor(Qt::PointingHandCursor);
    // The radius of 15 is half the fixed height of 30, which rounds both ends fully; change the
    // two together.
    start_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; "
                       "border-radius: 15px; padding: 0px 14px; }")
            .arg(ui::cssColor(palette::darkGreenLabel()), ui::cssColor(palette::emerald())));
    connect(start_, &QPushButton::clicked, this, &HistoryEmptyState::startRequested);
    bodyAndButton->addWidget(start_, 0, Qt::AlignHCenter);
}

void HistoryEmptyState::setState(const EmptyState& state) {
    title_->setText(QString::fromStdString(state.title));
    body_->setText(QString::fromStdString(state.body));
    // A wrapped label asks for one line unless told the height its width needs.
    body_->setMinimumHeight(body_->heightForWidth(kBodyWidth));
    // A hidden button takes no room in the layout, so the body then ends the stack.
    start_->setVisible(state.showsStartButton);
}

}  // namespace orvane::history

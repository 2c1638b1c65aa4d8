/*
 * Lays out a row with the language label and the one-line heard text, puts the prompt below it and
 * paints an amber rounded box behind them. sync() copies new content into these widgets.
 * heightWith() works out the height for a given width and prompt limit without changing anything,
 * so limits can be tried before setPromptLines() applies one. The margin constants shape the
 * layout, that sum and the painted box, so the three must stay in step.
 */
#include "Orvane/bar/MyMicTray.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "Orvane/bar/BarPalette.h"
#include "Orvane/bar/HeadElidedText.h"
#include "Orvane/ui/Colors.h"
#include "Orvane/ui/Font.h"

namespace orvane::bar {

namespace {
// Outside the tray: 14 on both sides and 12 below.
constexpr int kOuterH = 14;
constexpr int kOuterBottom = 12;
constexpr int kInnerH = 12;
constexpr int kInnerV = 10;
constexpr int kSpacing = 4;
}  // namespace

MyMicTray::MyMicTray(QWidget* parent) : QWidget(parent) {
    const BarPalette& p = BarPalette::shared();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only the subtitle body gives way when the bar is low.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kOuterH + kInnerH, kInnerV, kOuterH + kInnerH,
                               kOuterBottom + kInnerV);
    column->setSpacing(kSpacing);

    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    sayIn_ = new QLabel(this);
    sayIn_->setTextFormat(Qt::PlainText);
    sayIn_->setFont(ui::uiFont(10, QFont::Bold, true));
    QPalette sayInPalette = sayIn_->palette();
    sayInPalette.setColor(QPalette::WindowText, p.warningIcon);
    sayIn_->setPalette(sayInPalette);
    sayIn_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    heard_ = new HeadElidedText(this);
    heard_->setTextFont(ui::uiFont(11.5));
    heard_->setColor(p.textSecondary);
    // Leading, with or without the heard line beside it.
    first->addWidget(sayIn_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    first->addWidget(heard_, 1);
    column->addLayout(first);

    prompt_ = new HeadElidedText(this);
    prompt_->setTextFont(ui::uiFont(15, QFont::DemiBold));
    prompt_->setColor(p.amberFg);
    prompt_->setMaxLines(2);
    column->addWidget(prompt_);
}

void MyMicTray::sync(const TrayContent& content) {
    const QString sayIn = QString::fromStdString(content.sayIn);
    if (sayIn_->text() != sayIn) {
        sayIn_->setText(sayIn);
        // Never compressed.
        sayIn_->setFixedWidth(sayIn_->sizeHint().width());
    }
    // An empty heard line is hidden, so it adds nothing to the first row's height here or in
    // heightWith().
    heard_->setVisible(!content.heardLine.empty());
    heard_->setText(QString::fromStdString(content.heardLine));
    prompt_->setText(QString::fromStdString(content.prompt));
}

int MyMicTray::heightWith(int width, int promptLines) const {
    const int inner = std::max(1, width - 2 * (kOuterH + kInnerH));
    // isHidden() rather than isVisible(): the heard line must also count while the tray itself is
    // not on screen.
    const int firstRow =
        std::max(sayIn_->sizeHint().height(), heard_->isHidden() ? 0 : heard_->heightFor(inner, 1));
    // With a first row of 16 and a prompt of 20 this is 20 + 12 + 16 + 4 + 20 = 72.
    return 2 * kInnerV + kOuterBottom + firstRow + kSpacing +
           prompt_->heightFor(inner, promptLines);
}

void MyMicTray::setPromptLines(int lines) {
    prompt_->setMaxLines(lines);
}

void MyMicTray::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor amber = BarPalette::shared().amber;
    // There is no gap above the box, so heightWith() counts an outer margin at the bottom only.
    const QRectF box = QRectF(rect()).adjusted(kOuterH, 0, -kOuterH, -kOuterBottom);
    ui::paintRoundedBox(painter, box, 10, ui::withOpacity(amber, 0.1), ui::withOpacity(amber, 0.3));
}

}  // namespace orvane::bar

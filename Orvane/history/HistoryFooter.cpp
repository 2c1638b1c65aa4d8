/*
 * Lays out a bar of fixed height whose note takes the spare width while the button keeps its own.
 * A click goes straight to HistoryModel::clearSession. The footer does not watch the model:
 * refresh pulls the button's state from canClear(), so it has to be called after a change to the
 * lines, the live text or the recording.
 */
#include "Orvane/history/HistoryFooter.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "Orvane/history/HistoryModel.h"
#include "Orvane/history/HistoryStyle.h"
#include "Orvane/ui/Colors.h"
#include "Orvane/ui/ElidedLabel.h"
#include "Orvane/ui/Font.h"
#include "Orvane/ui/IconProvider.h"

namespace orvane::history {

HistoryFooter::HistoryFooter(HistoryModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("historyFooter"));
    // A QWidget subclass does not paint a style sheet background without this attribute. The
    // selector below names the object, so the children do not inherit the fill.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#historyFooter { background: %1; }")
                      .arg(ui::cssColor(palette::chromeBg())));
    setFixedHeight(44);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);

    auto* note = new QHBoxLayout();
    note->setSpacing(6);
    auto* lock = symbolLabel(QStringLiteral("lock.fill"), 11, palette::emerald(), this);
    note->addWidget(lock);
    // The note gives way to the button when the window is narrow, ending in "…".
    note_ = new ui::ElidedLabel(
        QStringLiteral("Audio stays 100% local on your computer — never uploaded to any server."),
        this);
    note_->setFont(ui::uiFont(11.5));
    note_->setStyleSheet(QStringLiteral("color: %1;").arg(ui::cssColor(palette::textMuted())));
    // Ignored drops the text's own width from the layout's sums, so a long note cannot force a
    // minimum width on the window.
    note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    note->addWidget(note_, 1);
    row->addLayout(note, 1);

    clear_ = new QPushButton(QStringLiteral("Clear Session"), this);
    clear_->setFont(ui::uiFont(11.5, QFont::DemiBold));
    clear_->setFixedHeight(28);
    clear_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ui::IconProvider::apply(*clear_, QStringLiteral("trash"), 11, palette::paleRedLabel());
    const QColor label = palette::paleRedLabel();
    clear_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; "
                       "border-radius: 7px; padding: 0px 10px; }"
                       "QPushButton:disabled { color: %4; }")
            .arg(ui::cssColor(label), ui::cssColor(ui::withOpacity(palette::redTint(), 0.1)),
                 ui::cssColor(ui::withOpacity(palette::redTint(), 0.28)),
                 ui::cssColor(ui::withOpacity(label, 0.4))));
    connect(clear_, &QPushButton::clicked, this, [this] { model_.clearSession(); });
    row->addWidget(clear_);
    // Sets the button's first state, before any change is reported.
    refresh();
}

void HistoryFooter::refresh() {
    clear_->setEnabled(model_.canClear());
}

}  // namespace orvane::history

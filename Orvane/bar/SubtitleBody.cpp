#include "Orvane/bar/SubtitleBody.h"

#include <QVBoxLayout>

#include "Orvane/bar/BarPalette.h"
#include "Orvane/bar/HeadElidedText.h"
#include "Orvane/ui/Font.h"

namespace orvane::bar {

SubtitleBody::SubtitleBody(QWidget* parent) : WindowDragArea(parent) {
    const BarPalette& p = BarPalette::shared();
    // Takes what the other rows leave, down to nothing: the window never grows for it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);

    placeholder_ = new HeadElidedText(this);
    placeholder_->setTextFont(ui::uiFont(13.5));
    placeholder_->setColor(p.textMuted);
    placeholder_->setMaxLines(2);
    original_ = new HeadElidedText(this);
    original_->setColor(p.textSecondary);
    original_->setMaxLines(2);
    original_->setLineSpacing(3);
    translation_ = new HeadElidedText(this);
    translation_->setColor(p.textPrimary);
    translation_->setMaxLines(3);
    translation_->setLineSpacing(4);
    column->addWidget(placeholder_);
    column->addWidget(original_);
    column->addWidget(translation_);
    column->addStretch(1);
}

void SubtitleBody::sync(const BarSnapshot& snapshot) {
    const BodyContent body = bodyContent(snapshot);
    placeholder_->setVisible(body.isPlaceholder);
    original_->setVisible(!body.isPlaceholder);
    translation_->setVisible(!body.isPlaceholder && !body.translation.empty());
    if (body.isPlaceholder) {
        placeholder_->setText(QString::fromStdString(body.placeholder));
        return;
    }
    original_->setTextFont(ui::uiFont(body.originalSize));
    original_->setText(QString::fromStdString(body.original));
    translation_->setTextFont(ui::uiFont(body.translationSize, QFont::DemiBold));
    translation_->setText(QString::fromStdString(body.translation));
}

}  // namespace orvane::bar

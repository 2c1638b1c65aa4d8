/*
 * Pairs a new QLabel with the icon provider; a non-null `parent` owns the label and deletes it.
 */
#include "Orvane/history/HistoryStyle.h"

#include <QLabel>

#include "Orvane/ui/IconProvider.h"

namespace orvane::history {

QLabel* symbolLabel(const QString& name, double px, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    ui::IconProvider::apply(*label, name, px, colour);
    return label;
}

}  // namespace orvane::history

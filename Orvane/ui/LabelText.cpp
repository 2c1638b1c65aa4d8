#include "Orvane/ui/LabelText.h"

namespace orvane::ui {

QString labelText(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString labelText(const std::string& text) {
    return labelText(QString::fromStdString(text));
}

QString exportedMenuLabelText(const std::string& text) {
    QString label = QString::fromStdString(text);
    if (label.contains(QLatin1Char('&'))) {
        label.prepend(QLatin1Char('&'));
    }
    return label;
}

}  // namespace orvane::ui

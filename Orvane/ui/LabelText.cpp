#include "Orvane/ui/LabelText.h"

namespace orvane::ui {

QString labelText(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString labelText(const std::string& text) {
    return labelText(QString::fromStdString(text));
}

}  // namespace orvane::ui

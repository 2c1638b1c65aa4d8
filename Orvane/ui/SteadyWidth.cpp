#include "Orvane/ui/SteadyWidth.h"

#include <QAbstractButton>
#include <algorithm>

namespace orvane::ui {

void keepWidthOfWidestLabel(QAbstractButton& button, std::initializer_list<QString> labels) {
    const QString current = button.text();
    int widest = 0;
    for (const QString& label : labels) {
        button.setText(label);
        widest = std::max(widest, button.sizeHint().width());
    }
    button.setText(current);
    button.setFixedWidth(widest);
}

}  // namespace orvane::ui

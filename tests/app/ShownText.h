#pragma once
// A menu, action or button label as the user reads it: Qt's own reading of mnemonics (one "&"
// vanishes, "&&" shows as "&"), the one QAction applies for its icon text.

#include <QAction>
#include <QString>

namespace orvane::testing {

inline QString shownText(const QString& label) {
    return QAction(label).iconText();
}

}  // namespace orvane::testing

#pragma once
// A button whose label changes (Copy All / Copied, Test Translation / Testing…) keeps one width,
// that of its widest label, so it neither shrinks nor moves what lies beside it. GUI thread only.

#include <QString>
#include <initializer_list>

class QAbstractButton;

namespace orvane::ui {

// Fixes `button`'s width to the widest of `labels` as it draws them now (font, icon, padding);
// its text is left as it was.
void keepWidthOfWidestLabel(QAbstractButton& button, std::initializer_list<QString> labels);

}  // namespace orvane::ui

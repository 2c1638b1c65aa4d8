#pragma once
// Qt reads a single "&" in a menu, action, tab or button label as a keyboard mnemonic: it
// vanishes and underlines the next letter. Every fixed text of ours goes into such a label
// through this, so "Transcript & Audio" shows as written.

#include <QString>
#include <string>

namespace orvane::ui {

QString labelText(const QString& text);
QString labelText(const std::string& text);

}  // namespace orvane::ui

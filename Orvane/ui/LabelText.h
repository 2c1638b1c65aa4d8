#pragma once
// Qt reads a single "&" in a menu, action, tab or button label as a keyboard mnemonic: it
// vanishes and underlines the next letter. Every fixed text of ours goes into such a label
// through this, so "Transcript & Audio" shows as written.

#include <QString>
#include <string>

namespace orvane::ui {

QString labelText(const QString& text);
QString labelText(const std::string& text);

// The same for the rows of a menu that Qt hands to the desktop's tray host over D-Bus, where
// the host draws it. There "_" marks the mnemonic and "&" is plain text, but Qt turns a label's
// first "&" into "_" on the way: a leading "&" takes that turn (a mnemonic on the first letter),
// so every host shows the text as written.
QString exportedMenuLabelText(const std::string& text);

}  // namespace orvane::ui

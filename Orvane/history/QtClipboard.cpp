/*
 * Puts a string on the desktop clipboard, dropping what it held first; the text is read as UTF-8.
 */
#include "Orvane/history/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace orvane::history {

void QtClipboard::putText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(text));
}

}  // namespace orvane::history

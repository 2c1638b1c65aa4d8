#pragma once
// The tray icon: a monochrome ear with sound waves. GUI thread only.

#include <QIcon>
#include <QString>

namespace orvane::shell {

// The symbol the icon stands for ("ear.and.waveform").
QString trayIconSymbolName();
QIcon trayIcon();

}  // namespace orvane::shell

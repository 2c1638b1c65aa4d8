#include "Orvane/shell/StatusTray.h"

#include <QCursor>

#include "Orvane/shell/StatusMenuView.h"
#include "Orvane/shell/TrayIcon.h"
#include "Orvane/ui/LabelText.h"

namespace orvane::shell {

StatusTray::StatusTray(Handler handler, bool trayAvailable, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {
    tray_.setIcon(trayIcon());
    tray_.setProperty("symbolName", trayIconSymbolName());
    tray_.setToolTip("Orvane");
    context_ = std::make_unique<StatusMenuView>(handler_);
    tray_.setContextMenu(&context_->menu());
    // Whether the host draws the menu is known once the tray icon has it.
    if (context_->menu().platformMenu() != nullptr) {
        context_->setLabelFormat(ui::exportedMenuLabelText);
        popup_ = std::make_unique<StatusMenuView>(handler_);
    }
    // Most tray hosts show the context menu on a right click only; a left click shows it too.
    connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger) {
            (popup_ ? popup_ : context_)->menu().popup(QCursor::pos());
        }
    });
    if (trayAvailable) {
        tray_.show();
    }
}

StatusTray::~StatusTray() {
    tray_.setContextMenu(nullptr);
}

void StatusTray::setRows(const std::vector<StatusMenuRow>& rows) {
    context_->apply(rows);
    if (popup_) {
        popup_->apply(rows);
    }
}

QMenu* StatusTray::menu() const {
    return &context_->menu();
}

}  // namespace orvane::shell

#include "Orvane/shell/StatusTray.h"

#include <QCursor>

#include "Orvane/shell/TrayIcon.h"
#include "Orvane/ui/LabelText.h"
#include "Orvane/ui/MenuCheckStyle.h"

namespace orvane::shell {

StatusTray::StatusTray(Handler handler, bool trayAvailable, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {
    tray_.setIcon(trayIcon());
    tray_.setProperty("symbolName", trayIconSymbolName());
    tray_.setToolTip("Orvane");
    // Most tray hosts show the context menu on a right click only; a left click shows it too.
    connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger && menu_) {
            menu_->popup(QCursor::pos());
        }
    });
    if (trayAvailable) {
        tray_.show();
    }
}

StatusTray::~StatusTray() {
    tray_.setContextMenu(nullptr);
}

void StatusTray::setRows(std::vector<StatusMenuRow> rows) {
    if (menuOpen_) {
        pending_ = std::move(rows);
        return;
    }
    apply(std::move(rows));
}

void StatusTray::apply(std::vector<StatusMenuRow> rows) {
    auto menu = std::make_unique<QMenu>();
    ui::useLegibleCheckBoxes(*menu);
    for (const StatusMenuRow& row : rows) {
        if (row.isSeparator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(ui::labelText(row.title));
        action->setEnabled(row.enabled);
        action->setCheckable(row.checkable);
        action->setChecked(row.checked);
        if (!row.key.empty()) {
            action->setShortcut(QKeySequence(QString::fromStdString("Ctrl+" + row.key)));
            // Shown as a hint only: the keys work through the windows' own shortcuts.
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        if (row.action != StatusMenuAction::none) {
            const StatusMenuAction chosen = row.action;
            connect(action, &QAction::triggered, this, [this, chosen] { handler_(chosen); });
        }
    }
    connect(menu.get(), &QMenu::aboutToShow, this, [this] { menuOpen_ = true; });
    connect(menu.get(), &QMenu::aboutToHide, this, [this] {
        menuOpen_ = false;
        if (pending_) {
            // After the chosen row's action has run, not in the middle of closing.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (pending_ && !menuOpen_) {
                        auto rows = std::move(*pending_);
                        pending_.reset();
                        apply(std::move(rows));
                    }
                },
                Qt::QueuedConnection);
        }
    });
    tray_.setContextMenu(menu.get());
    // setContextMenu does not take ownership; the old menu may still be delivering a signal.
    if (menu_) {
        menu_.release()->deleteLater();
    }
    menu_ = std::move(menu);
}

}  // namespace orvane::shell

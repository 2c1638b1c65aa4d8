#pragma once
// The tray icon, whose menu is drawn from status-menu rows. GUI thread only.
//
// The menu and its rows are made once and changed in place, a row only when it changed: a
// desktop's tray host that draws the menu from Qt's D-Bus export keeps the rows it was first
// given and follows their changes, and a click reaches the row it was shown for whenever it
// comes. On desktops without a tray host the icon stays hidden and the rows are kept all the
// same.

#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <vector>

#include "Orvane/shell/StatusMenuModel.h"

class QMenu;

namespace orvane::shell {

class StatusMenuView;

class StatusTray final : public QObject {
    Q_OBJECT

  public:
    using Handler = std::function<void(StatusMenuAction)>;

    // `handler` runs for each chosen row; the icon is shown only when `trayAvailable`.
    StatusTray(Handler handler, bool trayAvailable, QObject* parent = nullptr);
    ~StatusTray() override;

    // Brings the menu to `rows`.
    void setRows(const std::vector<StatusMenuRow>& rows);

    QSystemTrayIcon& icon() { return tray_; }
    // The tray icon's menu, the same one for the program's life.
    QMenu* menu() const;
    // Whether the tray host draws the menu from Qt's D-Bus export rather than Qt drawing it.
    bool menuExported() const { return popup_ != nullptr; }

  private:
    Handler handler_;
    QSystemTrayIcon tray_;
    std::unique_ptr<StatusMenuView> context_;
    // Where the host draws the exported menu, Qt draws this one for a left click.
    std::unique_ptr<StatusMenuView> popup_;
};

}  // namespace orvane::shell

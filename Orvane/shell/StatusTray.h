#pragma once
// The tray icon, whose menu is drawn from status-menu rows. GUI thread only.
//
// A rebuild that arrives while the menu is open waits until it closes, so the menu under the
// user's pointer never changes. On desktops without a tray host the icon stays hidden and the
// rows are kept all the same.

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Orvane/shell/StatusMenuModel.h"

namespace orvane::shell {

class StatusTray final : public QObject {
    Q_OBJECT

  public:
    using Handler = std::function<void(StatusMenuAction)>;

    // `handler` runs for each chosen row; the icon is shown only when `trayAvailable`.
    StatusTray(Handler handler, bool trayAvailable, QObject* parent = nullptr);
    ~StatusTray() override;

    // Replaces the menu with `rows`, now or once the open menu has closed.
    void setRows(std::vector<StatusMenuRow> rows);

    QSystemTrayIcon& icon() { return tray_; }
    QMenu* menu() const { return menu_.get(); }

  private:
    void apply(std::vector<StatusMenuRow> rows);

    Handler handler_;
    QSystemTrayIcon tray_;
    std::unique_ptr<QMenu> menu_;
    bool menuOpen_ = false;
    std::optional<std::vector<StatusMenuRow>> pending_;
};

}  // namespace orvane::shell

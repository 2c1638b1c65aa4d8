#pragma once
// One menu drawn from status-menu rows, made once and changed in place. GUI thread only.

#include <QMenu>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "Orvane/shell/StatusMenuModel.h"

class QAction;

namespace orvane::shell {

class StatusMenuView {
  public:
    using Handler = std::function<void(StatusMenuAction)>;
    // How a row's title becomes the action's label for whoever draws the menu.
    using LabelFormat = QString (*)(const std::string&);

    // The labels are Qt's own widget labels until told otherwise.
    explicit StatusMenuView(Handler handler);

    // Before the first rows: how their titles become labels.
    void setLabelFormat(LabelFormat label) { label_ = label; }

    // Changes only the actions whose rows differ from the rows last applied; the actions are
    // made again only if the menu's shape (its rows and separators) changed.
    void apply(const std::vector<StatusMenuRow>& rows);

    QMenu& menu() { return menu_; }

  private:
    void rebuild(const std::vector<StatusMenuRow>& rows);
    void update(QAction& action, const StatusMenuRow& row) const;

    Handler handler_;
    LabelFormat label_;
    QMenu menu_;
    std::vector<QAction*> actions_;
    std::vector<StatusMenuRow> rows_;
};

}  // namespace orvane::shell

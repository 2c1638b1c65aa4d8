#include "Orvane/shell/StatusMenuView.h"

#include <QAction>
#include <QKeySequence>
#include <algorithm>

#include "Orvane/ui/LabelText.h"
#include "Orvane/ui/MenuCheckStyle.h"

namespace orvane::shell {

namespace {

bool sameShape(const StatusMenuRow& a, const StatusMenuRow& b) {
    return a.isSeparator == b.isSeparator && a.checkable == b.checkable && a.action == b.action;
}

QKeySequence shortcutFor(const std::string& key) {
    return key.empty() ? QKeySequence() : QKeySequence(QString::fromStdString("Ctrl+" + key));
}

}  // namespace

StatusMenuView::StatusMenuView(Handler handler)
    : handler_(std::move(handler)), label_(ui::labelText) {
    ui::useLegibleCheckBoxes(menu_);
}

void StatusMenuView::apply(const std::vector<StatusMenuRow>& rows) {
    if (!std::ranges::equal(rows, rows_, sameShape)) {
        rebuild(rows);
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] != rows_[i]) {
            update(*actions_[i], rows[i]);
        }
    }
    rows_ = rows;
}

void StatusMenuView::rebuild(const std::vector<StatusMenuRow>& rows) {
    menu_.clear();
    actions_.clear();
    for (const StatusMenuRow& row : rows) {
        QAction* action = row.isSeparator ? menu_.addSeparator() : menu_.addAction(QString());
        if (!row.isSeparator) {
            action->setCheckable(row.checkable);
            // Shown as a hint only: the keys work through the windows' own shortcuts.
            action->setShortcutContext(Qt::WidgetShortcut);
            update(*action, row);
        }
        if (row.action != StatusMenuAction::none) {
            const StatusMenuAction chosen = row.action;
            QObject::connect(action, &QAction::triggered, &menu_,
                             [this, chosen] { handler_(chosen); });
        }
        actions_.push_back(action);
    }
    rows_ = rows;
}

// Qt's setters do nothing for a value the action already has, so only what changed reaches
// whoever draws the menu.
void StatusMenuView::update(QAction& action, const StatusMenuRow& row) const {
    action.setText(label_(row.title));
    action.setShortcut(shortcutFor(row.key));
    action.setEnabled(row.enabled);
    action.setChecked(row.checked);
}

}  // namespace orvane::shell

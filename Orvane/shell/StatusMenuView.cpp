#include "Orvane/shell/StatusMenuView.h"

#include <QAction>
#include <QKeySequence>
#include <algorithm>

#include "Orvane/ui/LabelText.h"
#include "Orvane/ui/MenuCheckStyle.h"

namespace orvane::shell {

namespace {

bool sameShape(const StatusMenuRow& a, const StatusMenuRow& b) {
    return a.isSeparator == b.isSeparator;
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
    // A click's own handler may get here: its action goes once the click is delivered.
    for (QAction* action : actions_) {
        menu_.removeAction(action);
        action->deleteLater();
    }
    actions_.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* action = new QAction(&menu_);
        action->setSeparator(rows[i].isSeparator);
        // Shown as a hint only: the keys work through the windows' own shortcuts.
        action->setShortcutContext(Qt::WidgetShortcut);
        update(*action, rows[i]);
        // The row's action as it is when chosen, so a row may change what it does in place.
        QObject::connect(action, &QAction::triggered, &menu_, [this, i] {
            if (i < rows_.size() && rows_[i].action != StatusMenuAction::none) {
                handler_(rows_[i].action);
            }
            // A click flips a switch's mark by itself; once the change it asked for has come
            // back as rows (or not), the mark is the row's again.
            QMetaObject::invokeMethod(
                &menu_,
                [this, i] {
                    if (i < actions_.size()) {
                        update(*actions_[i], rows_[i]);
                    }
                },
                Qt::QueuedConnection);
        });
        menu_.addAction(action);
        actions_.push_back(action);
    }
    rows_ = rows;
}

// Qt's setters do nothing for a value the action already has, so only what changed reaches
// whoever draws the menu.
void StatusMenuView::update(QAction& action, const StatusMenuRow& row) const {
    if (row.isSeparator) {
        return;
    }
    action.setText(label_(row.title));
    action.setShortcut(shortcutFor(row.key));
    action.setEnabled(row.enabled);
    action.setCheckable(row.checkable);
    action.setChecked(row.checked);
}

}  // namespace orvane::shell

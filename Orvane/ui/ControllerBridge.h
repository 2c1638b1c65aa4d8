#pragma once
// ControllerBridge: the one way a window watches the session controller. It subscribes to
// SessionController::subscribe and tells each change twice: changed(property) at once, inside
// the assignment, for views that must show it before the caller goes on; and settled(changed)
// once per burst of changes, on the next turn of the event loop, with every property assigned
// in the burst, so a view that redraws on it redraws once however many changed together.
// GUI thread (the main queue) only.

#include <QObject>
#include <memory>
#include <set>

#include "Orvane/session/SessionController.h"
#include "Orvane/session/SessionProperty.h"

Q_DECLARE_METATYPE(orvane::SessionProperty)

namespace orvane::ui {

class ControllerBridge final : public QObject {
    Q_OBJECT

  public:
    explicit ControllerBridge(std::shared_ptr<SessionController> controller,
                              QObject* parent = nullptr);

  signals:
    void changed(orvane::SessionProperty property);
    // Once after a burst of changes, on the next event-loop turn.
    void settled(const std::set<orvane::SessionProperty>& changed);

  private:
    void relay(SessionProperty property);
    void flush();

    std::shared_ptr<SessionController> controller_;
    observe::Subscription subscription_;
    std::set<SessionProperty> pending_;
    bool flushScheduled_ = false;
};

}  // namespace orvane::ui

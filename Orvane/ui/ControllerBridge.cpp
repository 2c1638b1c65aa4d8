#include "Orvane/ui/ControllerBridge.h"

#include <QMetaObject>
#include <utility>

namespace orvane::ui {

ControllerBridge::ControllerBridge(std::shared_ptr<SessionController> controller, QObject* parent)
    : QObject(parent), controller_(std::move(controller)) {
    qRegisterMetaType<orvane::SessionProperty>();
    subscription_ = controller_->subscribe([this](SessionProperty property) { relay(property); });
}

void ControllerBridge::relay(SessionProperty property) {
    pending_.insert(property);
    emit changed(property);
    if (!flushScheduled_) {
        flushScheduled_ = true;
        QMetaObject::invokeMethod(this, &ControllerBridge::flush, Qt::QueuedConnection);
    }
}

void ControllerBridge::flush() {
    // Taken first: what a receiver changes while it redraws is the next burst.
    const std::set<SessionProperty> burst = std::exchange(pending_, {});
    flushScheduled_ = false;
    emit settled(burst);
}

}  // namespace orvane::ui

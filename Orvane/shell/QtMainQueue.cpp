#include "Orvane/shell/QtMainQueue.h"

#include <QCoreApplication>
#include <QThread>

namespace orvane::shell {

void QtMainQueue::async(dispatch::Task task) {
    // A queued call on the application object always runs later, on the GUI thread, in order.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

bool QtMainQueue::isCurrent() const {
    auto* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

}  // namespace orvane::shell

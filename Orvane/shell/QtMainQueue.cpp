#include "Orvane/shell/QtMainQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace orvane::shell {

namespace {

const QEvent::Type kRunOneTask = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

// Lives on the GUI thread; each of its events runs the oldest task waiting, so the tasks keep
// the order they were posted in (also when one of them runs a nested event loop).
class QtMainQueue::Receiver final : public QObject {
  public:
    explicit Receiver(std::shared_ptr<Pending> pending) : pending_(std::move(pending)) {}

  protected:
    void customEvent(QEvent*) override {
        dispatch::Task next;
        {
            std::lock_guard lock(pending_->mutex);
            if (pending_->tasks.empty()) {
                return;
            }
            next = std::move(pending_->tasks.front());
            pending_->tasks.pop_front();
        }
        next();
    }

  private:
    std::shared_ptr<Pending> pending_;
};

QtMainQueue::QtMainQueue() : receiver_(std::make_unique<Receiver>(pending_)) {}

QtMainQueue::~QtMainQueue() = default;

void QtMainQueue::async(dispatch::Task task) {
    {
        std::lock_guard lock(pending_->mutex);
        pending_->tasks.push_back(std::move(task));
    }
    QCoreApplication::postEvent(receiver_.get(), new QEvent(kRunOneTask));
}

bool QtMainQueue::isCurrent() const {
    auto* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

}  // namespace orvane::shell

#pragma once
// The application's main queue: work posted from any thread runs on the Qt event loop of the
// GUI thread. Make it on the GUI thread and install it (dispatch::installMainQueue) right after
// the QApplication is made and before any core object exists.

#include <QObject>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/dispatch/Queue.h"

namespace orvane::shell {

class QtMainQueue final : public dispatch::Queue {
  public:
    QtMainQueue();
    ~QtMainQueue() override;

    void async(dispatch::Task task) override;
    bool isCurrent() const override;
    const std::string& label() const override { return label_; }

  private:
    class Receiver;

    // The tasks wait here, under a lock of our own, and the event loop gets one event per task
    // that carries nothing of ours: the hand-over from the posting thread is then one that
    // thread checkers can see (Qt's own event-queue lock is not).
    struct Pending {
        std::mutex mutex;
        std::deque<dispatch::Task> tasks;
    };
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
    std::unique_ptr<Receiver> receiver_;
    std::string label_ = "com.orvane.main";
};

}  // namespace orvane::shell

#pragma once
// The executor interface every queue implements: serial queues, the global queues and the main
// queue. async() may be called from any thread; tasks run in the order they were posted.

#include <functional>
#include <string>

namespace orvane::dispatch {

using Task = std::function<void()>;

class Queue {
  public:
    virtual ~Queue() = default;

    // Posts `task` to run later on this queue. Never runs it synchronously.
    virtual void async(Task task) = 0;
    // True when the calling thread is running this queue's work.
    virtual bool isCurrent() const = 0;
    virtual const std::string& label() const = 0;
};

}  // namespace orvane::dispatch

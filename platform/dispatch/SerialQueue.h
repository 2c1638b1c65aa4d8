#pragma once
// A serial queue: one worker thread, named after the queue's label, running tasks in FIFO order.
// Any thread may post. The last owner may release it from any thread, its own worker included;
// tasks already posted still run.

#include <memory>
#include <string>

#include "platform/dispatch/Queue.h"

namespace orvane::dispatch {

enum class Priority { userInteractive, userInitiated, normal, utility, background };

class SerialQueue final : public Queue {
  public:
    // The caller owns the queue; share it with tasks that must outlive the caller.
    static std::shared_ptr<SerialQueue> create(std::string label,
                                               Priority priority = Priority::normal);
    ~SerialQueue() override;

    void async(Task task) override;
    // Runs `task` on the queue and waits for it. Called from the queue itself it runs inline.
    void sync(const Task& task);
    bool isCurrent() const override;
    const std::string& label() const override;

    struct State;

  private:
    explicit SerialQueue(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

// Sets the calling thread's name: the label without "com.orvane.", its tail when over the
// kernel's 15 bytes.
void setCurrentThreadName(const std::string& label);

}  // namespace orvane::dispatch

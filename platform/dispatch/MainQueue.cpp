/*
 * Holds the main queue in one process-wide slot that is created on first use and never destroyed.
 */
#include "platform/dispatch/MainQueue.h"

#include <cassert>

#include "platform/dispatch/ProcessSlot.h"

namespace orvane::dispatch {
namespace {
ProcessSlot<Queue>& mainSlot() {
    static auto* slot = new ProcessSlot<Queue>();
    return *slot;
}
}  // namespace

void installMainQueue(std::shared_ptr<Queue> queue) {
    mainSlot().set(std::move(queue));
}

std::shared_ptr<Queue> mainQueue() {
    std::shared_ptr<Queue> queue = mainSlot().get();
    assert(queue && "no main queue installed");
    return queue;
}

bool isMainThread() {
    // This shared copy keeps the queue alive during isCurrent() even if another is installed
    // meanwhile; with none installed the answer is false.
    const std::shared_ptr<Queue> queue = mainSlot().get();
    return queue && queue->isCurrent();
}

}  // namespace orvane::dispatch

#include "platform/dispatch/MainQueue.h"

#include <cassert>
#include <mutex>

namespace orvane::dispatch {
namespace {
std::mutex& mainMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<Queue>& mainSlot() {
    static auto* slot = new std::shared_ptr<Queue>();
    return *slot;
}
}  // namespace

void installMainQueue(std::shared_ptr<Queue> queue) {
    std::lock_guard lock(mainMutex());
    mainSlot() = std::move(queue);
}

std::shared_ptr<Queue> mainQueue() {
    std::lock_guard lock(mainMutex());
    assert(mainSlot() && "no main queue installed");
    return mainSlot();
}

bool isMainThread() {
    std::shared_ptr<Queue> queue;
    {
        std::lock_guard lock(mainMutex());
        queue = mainSlot();
    }
    return queue && queue->isCurrent();
}

}  // namespace orvane::dispatch

#pragma once
// The step every task loop shares: the first posted task runs outside the lock that guards the
// list, so it may post to the same queue, and its captures are released before the lock is
// taken again.

#include <deque>
#include <utility>

#include "platform/dispatch/Queue.h"

namespace orvane::dispatch {

// Takes the first of `tasks` while `lock` holds their mutex, unlocks and runs it, and destroys
// it before returning. False, with the lock still held, when there is none.
template <typename Lock>
bool runFirstTask(std::deque<Task>& tasks, Lock& lock) {
    if (tasks.empty()) {
        return false;
    }
    Task task = std::move(tasks.front());
    tasks.pop_front();
    lock.unlock();
    task();
    return true;
}

}  // namespace orvane::dispatch

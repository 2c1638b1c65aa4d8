#pragma once
// The shared concurrent queues, one per priority, each a small pool of worker threads.
// Tasks may run in parallel with each other; use a SerialQueue where order matters.

#include <memory>

#include "platform/dispatch/Queue.h"
#include "platform/dispatch/SerialQueue.h"

namespace orvane::dispatch {

// Lives for the whole process; callable from any thread.
std::shared_ptr<Queue> globalQueue(Priority priority);

}  // namespace orvane::dispatch

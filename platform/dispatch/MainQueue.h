#pragma once
// The main queue: where all session state lives. The application installs its event loop here
// at start-up (before any core object exists); tests install a loop they drain themselves.

#include <memory>

#include "platform/dispatch/Queue.h"

namespace orvane::dispatch {

// Replaces the process's main queue. Call before anything posts to it.
void installMainQueue(std::shared_ptr<Queue> queue);
// The installed main queue. Precondition: one was installed.
std::shared_ptr<Queue> mainQueue();
// True when the calling thread runs the installed main queue.
bool isMainThread();

}  // namespace orvane::dispatch

#pragma once
// Asks something outside the process that may never answer (a display server, a bus) with a
// time limit, where the call that asks has none of its own. Any thread.

#include <chrono>
#include <functional>

namespace orvane::system {

// Runs `probe` on a thread of its own and waits for its answer, at most `limit`. Past the limit
// the answer is false and `onTimeout` (when given) runs, to cancel the probe if it can be; a
// probe that never returns costs one sleeping thread, which ends with the process.
bool probeWithin(std::chrono::milliseconds limit, std::function<bool()> probe,
                 const std::function<void()>& onTimeout = {});

}  // namespace orvane::system

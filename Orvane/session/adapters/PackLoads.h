#pragma once
// The model-pack loads in flight in this process. A load inside sherpa-onnx cannot be
// interrupted, so the quit path asks how long it would have to wait instead of joining the
// loader. Any thread.

#include <chrono>

namespace orvane {

// Held for as long as one load runs.
class PackLoad {
  public:
    PackLoad();
    PackLoad(const PackLoad&) = delete;
    PackLoad& operator=(const PackLoad&) = delete;
    ~PackLoad();
};

// Waits until no load runs, for at most `limit`; false when one still does.
bool waitForPackLoads(std::chrono::milliseconds limit);

}  // namespace orvane

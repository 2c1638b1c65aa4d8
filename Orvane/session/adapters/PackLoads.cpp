#include "Orvane/session/adapters/PackLoads.h"

#include <condition_variable>
#include <mutex>

namespace orvane {
namespace {

// Never destroyed: a loader still running while the process exits may end its load then.
struct Loads {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

Loads& loads() {
    static Loads* const shared = new Loads;
    return *shared;
}

}  // namespace

PackLoad::PackLoad() {
    std::lock_guard lock(loads().mutex);
    ++loads().running;
}

PackLoad::~PackLoad() {
    {
        std::lock_guard lock(loads().mutex);
        --loads().running;
    }
    loads().ended.notify_all();
}

bool waitForPackLoads(std::chrono::milliseconds limit) {
    std::unique_lock lock(loads().mutex);
    return loads().ended.wait_for(lock, limit, [] { return loads().running == 0; });
}

}  // namespace orvane

/*
 * Posted tasks go into a deque under one mutex; a dedicated thread sleeps on a condition variable,
 * hands the deque to runFirstTask and loops. The queue object and the worker share one State
 * through shared pointers, so it outlives whichever of them goes first. The destructor sets a
 * flag, wakes the worker and, unless it runs on that worker, waits for the remaining tasks to
 * finish.
 */
#include "platform/dispatch/SerialQueue.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "platform/dispatch/RunFirstTask.h"

namespace orvane::dispatch {

// The mutex guards tasks and stopping. label and workerId are set inside create() and only read
// afterwards, which is why label() and isCurrent() take no lock.
struct SerialQueue::State {
    std::string label;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    bool stopping = false;
    std::thread::id workerId;
    std::thread worker;
};

namespace {

void applyPriority(Priority priority) {
    // Lower priorities are niced so audio and UI work is never starved by uploads or exports.
    int nice = 0;
    switch (priority) {
        case Priority::userInteractive:
        case Priority::userInitiated:
        case Priority::normal:
            nice = 0;
            break;
        case Priority::utility:
            nice = 5;
            break;
        case Priority::background:
            nice = 10;
            break;
    }
    if (nice != 0) {
        // On Linux the nice value belongs to a thread, so passing the thread id changes the
        // calling thread alone; this has to run on the worker itself.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice);
    }
}

void runWorker(const std::shared_ptr<SerialQueue::State>& state, Priority priority) {
    setCurrentThreadName(state->label);
    applyPriority(priority);
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
        if (!runFirstTask(state->tasks, lock)) {
            return;  // stopping, and everything posted has run
        }
        // After a task has run the lock comes back released, and wait() needs it held again.
        lock.lock();
    }
}

}  // namespace

void setCurrentThreadName(const std::string& label) {
    // Drop the shared "com.orvane." prefix so the part that tells threads apart survives.
    constexpr std::string_view kPrefix = "com.orvane.";
    std::string name = label.starts_with(kPrefix) ? label.substr(kPrefix.size()) : label;
    constexpr std::size_t kMax = 15;
    if (name.size() > kMax) {
        // "com.orvane.audio.capture.mixer" loses its prefix, leaving 19 bytes, and then its first
        // 4, giving "o.capture.mixer". pthread_setname_np refuses a longer name outright instead
        // of cutting it.
        name = name.substr(name.size() - kMax);
    }
    pthread_setname_np(pthread_self(), name.c_str());
}

std::shared_ptr<SerialQueue> SerialQueue::create(std::string label, Priority priority) {
    auto state = std::make_shared<State>();
    state->label = std::move(label);
    // The worker does not read workerId, and no task can run before create() returns.
    state->worker = std::thread([state, priority] { runWorker(state, priority); });
    state->workerId = state->worker.get_id();
    return std::shared_ptr<SerialQueue>(new SerialQueue(std::move(state)));
}

SerialQueue::SerialQueue(std::shared_ptr<State> state) : state_(std::move(state)) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    // A thread cannot join itself. Once detached, the worker still has its own reference to the
    // state.
    if (std::this_thread::get_id() == state_->workerId) {
        state_->worker.detach();  // released from its own task: the worker ends after it
    } else {
        state_->worker.join();
    }
}

void SerialQueue::async(Task task) {
    {
        std::lock_guard lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
    }
    state_->wake.notify_one();
}

void SerialQueue::sync(const Task& task) {
    // Posting and waiting here would block the only thread able to run the task.
    if (isCurrent()) {
        task();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    async([&] {
        task();
        done.set_value();
    });
    // The posted lambda refers to this frame's locals, so the frame must stay until it has
    // signalled.
    finished.wait();
}

bool SerialQueue::isCurrent() const {
    return std::this_thread::get_id() == state_->workerId;
}

const std::string& SerialQueue::label() const {
    return state_->label;
}

}  // namespace orvane::dispatch

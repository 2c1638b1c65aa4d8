#pragma once
// Observers<Args...>: a list of change subscribers, notified in subscription order. One thread
// only (the owner's, the main queue for session state). A subscriber may subscribe, unsubscribe
// or trigger a further notification from inside its own call: notify() walks a copy of the list
// and skips subscribers removed meanwhile.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/observe/Subscription.h"

namespace orvane::observe {

template <typename... Args>
class Observers {
  public:
    using Callback = std::function<void(Args...)>;

    Subscription subscribe(Callback callback) {
        auto entry = std::make_shared<Entry>(Entry{std::move(callback), true});
        list_->push_back(entry);
        std::weak_ptr<List> list = list_;
        return Subscription([list, entry] {
            entry->active = false;
            if (auto alive = list.lock()) {
                std::erase(*alive, entry);
            }
        });
    }

    void notify(Args... args) const {
        const List snapshot = *list_;
        for (const auto& entry : snapshot) {
            if (entry->active) {
                entry->callback(args...);
            }
        }
    }

    std::size_t size() const { return list_->size(); }

  private:
    struct Entry {
        Callback callback;
        bool active;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    std::shared_ptr<List> list_ = std::make_shared<List>();
};

}  // namespace orvane::observe

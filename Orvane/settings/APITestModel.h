#pragma once
// The live translation test of the translation tab: idle, testing, then a result line that stays
// until the next test. Main queue only.
//
// The state outlives the view that shows it: a reply that arrives after the view is gone lands in
// the state and notifies nobody.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Orvane/session/SessionController.h"

namespace orvane::settings {

class APITestModel {
  public:
    struct State {
        std::optional<std::string> testStatus;  // the result line; none while testing or before
        bool testSuccess = false;
        bool isTestingAPI = false;
    };

    APITestModel();
    // Detaches the change callback; a test still in flight finishes silently.
    ~APITestModel();
    APITestModel(const APITestModel&) = delete;
    APITestModel& operator=(const APITestModel&) = delete;

    const State& state() const { return shared_->state; }
    // Called on the main queue after every change of state().
    void setOnChange(std::function<void()> onChange);

    // Starts one test through the controller unless one is running; returns whether it started.
    bool runAPITest(SessionController& controller);

    static std::string successText(std::int64_t milliseconds);

  private:
    struct Shared {
        State state;
        std::function<void()> onChange;
        void changed() const;
    };
    std::shared_ptr<Shared> shared_;
};

}  // namespace orvane::settings

/*
 * Runs one translation test at a time and keeps its outcome in a block owned jointly by the model
 * and the pending reply. Starting a test marks the state as testing and notifies; the reply stores
 * a result line and notifies again. The testing flag is what refuses a second start in between.
 */
#include "Orvane/settings/APITestModel.h"

namespace orvane::settings {

void APITestModel::Shared::changed() const {
    if (onChange) {
        onChange();
    }
}

APITestModel::APITestModel() : shared_(std::make_shared<Shared>()) {}

APITestModel::~APITestModel() {
    // The pending reply holds its own reference to the block, so only the callback into the
    // departed view has to go.
    shared_->onChange = nullptr;
}

void APITestModel::setOnChange(std::function<void()> onChange) {
    shared_->onChange = std::move(onChange);
}

bool APITestModel::runAPITest(SessionController& controller) {
    if (shared_->state.isTestingAPI) {
        return false;
    }
    shared_->state.isTestingAPI = true;
    // testSuccess keeps its previous value until the reply, so it means something only while
    // testStatus is set.
    shared_->state.testStatus.reset();
    shared_->changed();
    // The test is never cancelled: closing the window or switching tabs leaves it running.
    controller.testTranslation(
        [shared = shared_](Result<SessionController::TranslationTestSuccess> result) {
            State& state = shared->state;
            state.isTestingAPI = false;
            if (result.ok()) {
                state.testSuccess = true;
                state.testStatus = successText(result.value().milliseconds);
            } else {
                state.testSuccess = false;
                state.testStatus = result.error().localizedDescription();
            }
            shared->changed();
        });
    return true;
}

std::string APITestModel::successText(std::int64_t milliseconds) {
    return "OK \u00B7 " + std::to_string(milliseconds) + " ms \u00B7 Live Banner Cleared";
}

}  // namespace orvane::settings

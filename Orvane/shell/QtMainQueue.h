#pragma once
// The application's main queue: work posted from any thread runs on the Qt event loop of the
// GUI thread. Install it (dispatch::installMainQueue) right after the QApplication is made and
// before any core object exists.

#include <string>

#include "platform/dispatch/Queue.h"

namespace orvane::shell {

class QtMainQueue final : public dispatch::Queue {
  public:
    void async(dispatch::Task task) override;
    bool isCurrent() const override;
    const std::string& label() const override { return label_; }

  private:
    std::string label_ = "com.orvane.main";
};

}  // namespace orvane::shell

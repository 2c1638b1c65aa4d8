#include "core/telemetry/TelemetryTransport.h"
#include "platform/dispatch/GlobalQueue.h"

namespace orvane {
namespace {

// Sends nothing and completes at once on the utility queue: the stand-in until the client is
// wired to the program's HTTP session.
class DiscardingTransport final : public TelemetryTransport {
  public:
    void send(TelemetryRequest, std::function<void()> completed) override {
        dispatch::globalQueue(dispatch::Priority::utility)->async(std::move(completed));
    }
};

}  // namespace

std::shared_ptr<TelemetryTransport> defaultTelemetryTransport() {
    static const auto transport = std::make_shared<DiscardingTransport>();
    return transport;
}

}  // namespace orvane

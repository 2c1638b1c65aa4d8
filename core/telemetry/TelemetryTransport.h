#pragma once
// How the telemetry client's two requests reach the service. send() may be called from any
// thread and returns at once; `completed` runs exactly once, on a background thread (never the
// main queue and never inside send()), whatever the outcome: responses are ignored.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

struct TelemetryRequest {
    std::string method;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds timeout{8000};
};

class TelemetryTransport {
  public:
    virtual ~TelemetryTransport() = default;
    virtual void send(TelemetryRequest request, std::function<void()> completed) = 0;
};

// The transport over the program's shared HTTP session. The caller shares the result.
std::shared_ptr<TelemetryTransport> defaultTelemetryTransport();

}  // namespace orvane

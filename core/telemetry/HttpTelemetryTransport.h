#pragma once
// The telemetry transport over an HTTP session; completions run on the utility queue, never the
// main queue. Any thread. The caller shares the result.

#include <memory>

#include "core/telemetry/TelemetryTransport.h"
#include "platform/http/HttpSession.h"

namespace orvane {

std::shared_ptr<TelemetryTransport> httpTelemetryTransport(
    std::shared_ptr<http::HttpSession> session);

}  // namespace orvane

/*
 * Adapts telemetry requests to the HTTP session. The request's fields are moved or copied into an
 * http::HttpRequest, and the response or error is dropped before the caller's completion runs on
 * the utility queue. The default transport is one instance over the shared session.
 */
#include "core/telemetry/HttpTelemetryTransport.h"

#include "platform/dispatch/GlobalQueue.h"

namespace orvane {
namespace {

class HttpTelemetryTransport final : public TelemetryTransport {
  public:
    explicit HttpTelemetryTransport(std::shared_ptr<http::HttpSession> session)
        : session_(std::move(session)) {}

    void send(TelemetryRequest request, std::function<void()> completed) override {
        http::HttpRequest http;
        http.method = std::move(request.method);
        http.url = std::move(request.url);
        http.headers.assign(request.headers.begin(), request.headers.end());
        http.body = std::move(request.body);
        http.timeout = request.timeout;
        // Responses, statuses and errors are all the same to telemetry.
        session_->send(
            std::move(http), dispatch::globalQueue(dispatch::Priority::utility),
            [completed = std::move(completed)](Result<http::HttpResponse>) { completed(); });
    }

  private:
    std::shared_ptr<http::HttpSession> session_;
};

}  // namespace

std::shared_ptr<TelemetryTransport> httpTelemetryTransport(
    std::shared_ptr<http::HttpSession> session) {
    return std::make_shared<HttpTelemetryTransport>(std::move(session));
}

std::shared_ptr<TelemetryTransport> defaultTelemetryTransport() {
    // Built on the first call, and only once even if several threads make that call together;
    // later calls return the same object.
    static const auto transport = httpTelemetryTransport(http::HttpSession::shared());
    return transport;
}

}  // namespace orvane

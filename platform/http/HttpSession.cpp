#include "platform/http/HttpSession.h"

#include <algorithm>
#include <mutex>
#include <string_view>

#include "platform/http/HttpModule.h"
#include "platform/http/PlainUrl.h"

namespace orvane::http {

namespace {

bool isTokenCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7f &&
           std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
}

bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenCharacter);
}

Error badRequest(std::string description) {
    return urlerror::make(urlerror::kBadURL, std::move(description));
}

// A line break in a value would end the field early and let the rest pose as further header
// fields or a second request. The value itself is not quoted: it may be a secret.
Status validate(const HttpRequest& request) {
    if (!isToken(request.method)) {
        return badRequest("The request method is not valid.");
    }
    for (const auto& [name, value] : request.headers) {
        if (!isToken(name)) {
            return badRequest("The header name \"" + name + "\" is not valid.");
        }
        if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            return badRequest("The value of the header \"" + name + "\" contains a line break.");
        }
    }
    return success();
}

// The reserved domain needs no resolver to fail (and the default telemetry service is in it):
// the request fails as a failed name lookup does, without loading the HTTP client.
std::optional<Error> reservedHostFailure(const std::string& url) {
    const std::optional<ParsedUrl> plain = detail::parsePlainUrl(url);
    if (!plain || !detail::isReservedInvalidHost(plain->host)) {
        return std::nullopt;
    }
    return urlerror::make(urlerror::kCannotFindHost,
                          std::string(detail::kCannotFindHostText) +
                              " (Could not resolve host: " + plain->host + ")");
}

}  // namespace

struct HttpTask::State {
    std::shared_ptr<dispatch::CancellableCompletion<HttpResponse>> completion;
    std::weak_ptr<detail::HttpEngine> engine;
};

// The session's hold on its transfer engine, which starts with the first request that needs it.
struct HttpSession::Engine {
    std::mutex mutex;
    std::shared_ptr<detail::HttpEngine> running;  // guarded by mutex

    // Null when the HTTP module cannot be loaded.
    std::shared_ptr<detail::HttpEngine> get() {
        std::lock_guard lock(mutex);
        if (!running) {
            if (const detail::HttpModule* module = detail::httpModule()) {
                running = module->createEngine();
            }
        }
        return running;
    }

    void stop() {
        std::shared_ptr<detail::HttpEngine> engine;
        {
            std::lock_guard lock(mutex);
            engine = std::move(running);
        }
        if (engine) {
            engine->stop();
        }
    }
};

Error cancelledError() {
    return urlerror::make(urlerror::kCancelled, "cancelled");
}

void HttpTask::cancel() {
    state_->completion->cancel();
    if (auto engine = state_->engine.lock()) {
        engine->wake();
    }
}

std::shared_ptr<HttpSession> HttpSession::shared() {
    // Never destroyed: requests may still be finishing while static objects are torn down.
    static auto* session = new std::shared_ptr<HttpSession>(create());
    return *session;
}

std::shared_ptr<HttpSession> HttpSession::create() {
    return std::shared_ptr<HttpSession>(new HttpSession());
}

HttpSession::HttpSession() : engine_(std::make_shared<Engine>()) {}

HttpSession::~HttpSession() {
    engine_->stop();
}

std::shared_ptr<HttpTask> HttpSession::send(HttpRequest request,
                                            std::shared_ptr<dispatch::Queue> completionQueue,
                                            Completion completion) {
    auto state = std::make_shared<HttpTask::State>();
    state->completion = dispatch::CancellableCompletion<HttpResponse>::create(
        std::move(completionQueue), std::move(completion), cancelledError());
    auto task = std::make_shared<HttpTask>(state);

    if (Status valid = validate(request); !valid) {
        state->completion->deliver(valid.error());
        return task;
    }
    if (std::optional<Error> failure = reservedHostFailure(request.url)) {
        state->completion->deliver(std::move(*failure));
        return task;
    }
    std::shared_ptr<detail::HttpEngine> engine = engine_->get();
    if (!engine) {
        state->completion->deliver(detail::httpModuleMissing());
        return task;
    }
    state->engine = engine;
    engine->start(std::make_shared<detail::Transfer>(
        detail::Transfer{std::move(request), state->completion}));
    return task;
}

}  // namespace orvane::http

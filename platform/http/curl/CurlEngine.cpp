/*
 * Runs HTTP transfers on one worker thread around a libcurl multi handle. start() prepares an easy
 * handle on the caller's thread, queues it under the mutex and wakes the worker, which moves it
 * into a map of its own, drives it and turns libcurl's final message into a response or an error.
 * Once queued, an easy handle is touched by the worker alone, since libcurl lets one thread at a
 * time use it. Cancelling only marks the completion; the worker acts on the mark in its next pass.
 * Early failure, normal end, cancellation and shutdown all go through finish().
 */
#include "platform/http/curl/CurlEngine.h"

#include <curl/curl.h>

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/base/CHandle.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/http/HttpSession.h"
#include "platform/http/curl/CurlErrors.h"

namespace orvane::http::detail {

namespace {

void initCurlOnce() {
    static std::once_flag once;
    // Engines may be created from several threads; call_once() makes the later ones wait until
    // libcurl's global setup is complete.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A transfer with what libcurl holds for it.
struct CurlTransfer {
    std::shared_ptr<Transfer> transfer;
    CHandle<CURL, curl_easy_cleanup> easy;
    CHandle<curl_slist, curl_slist_free_all> headerList;
    HttpResponse response;
    bool responseTooLarge = false;
    // libcurl keeps the address of this buffer, and of the whole struct for the callbacks, so a
    // CurlTransfer must not move while its easy handle exists.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    const HttpRequest& request() const { return transfer->request; }
    bool isCancelled() const { return transfer->completion->isCancelled(); }
};

using TransferPtr = std::shared_ptr<CurlTransfer>;

// Posts the one completion of `state`; a cancel() that lands before it runs wins.
void finish(const TransferPtr& state, Result<HttpResponse> result) {
    // The easy handle goes first because it still refers to the header list. Both are freed before
    // the result is delivered.
    state->easy.reset();
    state->headerList.reset();
    state->transfer->completion->deliver(std::move(result));
}

size_t onBody(char* data, size_t size, size_t count, void* context) {
    auto* state = static_cast<CurlTransfer*>(context);
    const size_t bytes = size * count;
    // The stored body never exceeds the cap, so the subtraction cannot wrap, while a sum of sizes
    // could. With a cap of 10 and 8 bytes held, 2 more are taken and 3 abort.
    if (bytes > state->request().maxResponseBytes - state->response.body.size()) {
        // libcurl reports the short count as CURLE_WRITE_ERROR; this flag tells outcome() that the
        // cap was the cause.
        state->responseTooLarge = true;
        return 0;  // aborts the transfer
    }
    state->response.body.append(data, bytes);
    return bytes;
}

// Methods whose meaning anticipates a body: they announce even an empty one.
bool expectsBody(std::string_view method) {
    return method == "POST" || method == "PUT" || method == "PATCH";
}

// Only whole multiples are shortened: 1048576 gives "1 MiB", 1572864 gives "1572864 bytes".
std::string sizeText(std::size_t bytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    if (bytes >= kMiB && bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

size_t onHeader(char* data, size_t size, size_t count, void* context) {
    auto* state = static_cast<CurlTransfer*>(context);
    // libcurl passes one whole header line per call, without a terminating NUL, so the length must
    // come from the arguments.
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (line.starts_with("HTTP/")) {
        state->response.headers.clear();  // a new response begins (after an interim one)
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
            value.remove_suffix(1);
        }
        state->response.headers.emplace_back(std::string(line.substr(0, colon)),
                                             std::string(value));
    }
    // The count includes the stripped line ending; any other number would abort the transfer.
    return size * count;
}

// Strings such as the URL are copied by libcurl, but the header list, error buffer and body are
// only pointed to, so `state` has to own them until the easy handle is gone. On failure the
// half-built handle is left for finish() to free.
Status configure(CurlTransfer& state) {
    state.easy.reset(curl_easy_init());
    if (!state.easy) {
        return urlerror::make(urlerror::kUnknown, "The request could not be created.");
    }
    CURL* easy = state.easy.get();
    const HttpRequest& request = state.request();

    auto append = [&state](const std::string& line) {
        // curl_slist_append returns the same list with the line added, or null and leaves it.
        if (curl_slist* grown = curl_slist_append(state.headerList.get(), line.c_str())) {
            // `grown` is normally the same list head, so the holder lets go of it first; otherwise
            // it could free the nodes it is about to keep.
            state.headerList.release();
            state.headerList.reset(grown);
            return true;
        }
        return false;
    };
    bool hasExpect = false;
    bool appended = true;
    for (const auto& [name, value] : request.headers) {
        // A caller's own Expect field, in any letter case, is sent as given and suppresses the
        // removal below.
        hasExpect = hasExpect || sameHeaderName(name, "Expect");
        // "Name:" with nothing after it would remove the field; "Name;" sends it empty.
        appended = appended && append(value.empty() ? name + ";" : name + ": " + value);
    }
    if (!hasExpect) {
        appended = appended && append("Expect:");  // no 100-continue round trip
    }
    if (!appended) {
        return urlerror::make(urlerror::kUnknown, "The request could not be created.");
    }

    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state.errorBuffer);
    // c_str() ends at the first NUL, so libcurl would accept just the part before it; the search
    // turns such a URL down.
    if (curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) != CURLE_OK ||
        request.url.find('\0') != std::string::npos) {
        return urlerror::make(urlerror::kUnsupportedURL, "unsupported URL");
    }
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Without this libcurl may use signals for timeouts, which does not suit a process with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A transfer let go mid-lookup leaves its resolver thread behind instead of waiting for a
    // DNS server that may never answer, on the worker that every other transfer needs.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    // The two checks complement each other: the first verifies the certificate's chain, the second
    // that it was issued for this host.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, state.headerList.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &state);
    // A declared length past the cap fails before the body is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<std::size_t>(
                         request.maxResponseBytes, std::numeric_limits<curl_off_t>::max())));

    // A GET with a body falls through to the last branch. HEAD needs NOBODY, as a mere change of
    // method name would leave libcurl waiting for a body. An empty DELETE only renames the default
    // GET, while an empty POST still announces length 0.
    if (request.method == "GET" && request.body.empty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (request.body.empty() && !expectsBody(request.method)) {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    } else {
        // The explicit size lets the body hold NUL bytes; libcurl would otherwise measure it with
        // strlen().
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        // POSTFIELDS has already made this a POST; CUSTOMREQUEST changes just the method's name on
        // the wire.
        if (request.method != "POST") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
    }
    return success();
}

// Whether the transfer got as far as a connection to the server.
bool reachedServer(CURL* easy) {
    // The string belongs to the easy handle and is not freed here; it is empty when no connection
    // was made.
    char* address = nullptr;
    return curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &address) == CURLE_OK && address &&
           *address != '\0';
}

Result<HttpResponse> outcome(CurlTransfer& state, CURLcode code) {
    // A declared length past the cap gives the first code; a reply that grows past it without
    // declaring so is stopped by onBody() and gives the second.
    if (code == CURLE_FILESIZE_EXCEEDED || (code == CURLE_WRITE_ERROR && state.responseTooLarge)) {
        return urlerror::make(urlerror::kDataLengthExceedsMaximum,
                              "The server's reply is larger than the " +
                                  sizeText(state.request().maxResponseBytes) + " allowed.");
    }
    // curl refuses a reply without an HTTP status line (HTTP/0.9) as an unsupported protocol,
    // the same code as a URL it will not fetch; only the first has spoken to a server.
    if (code == CURLE_UNSUPPORTED_PROTOCOL && reachedServer(state.easy.get())) {
        return urlerror::make(urlerror::kBadServerResponse, "The server did not answer with HTTP.");
    }
    if (code != CURLE_OK) {
        return errorFromCurl(code, state.errorBuffer);
    }
    long status = 0;
    curl_easy_getinfo(state.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    state.response.statusCode = status;
    // Any status, 404 and 500 included, counts as a response. It is moved out, so this runs once
    // per transfer.
    return std::move(state.response);
}

class CurlEngine final : public HttpEngine {
  public:
    CurlEngine() {
        initCurlOnce();
        multi_.reset(curl_multi_init());
        // Started last, because run() uses the multi handle at once.
        worker_ = std::thread([this] { run(); });
    }

    ~CurlEngine() override { stop(); }

    void start(std::shared_ptr<Transfer> transfer) override {
        auto state = std::make_shared<CurlTransfer>();
        state->transfer = std::move(transfer);
        if (Status configured = configure(*state); !configured) {
            finish(state, configured.error());
            return;
        }
        if (!multi_) {
            finish(state, urlerror::make(urlerror::kUnknown, "The HTTP client could not start."));
            return;
        }
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(state));
        }
        // Waking comes after queueing, so the worker finds the transfer; a wakeup sent while it is
        // not polling makes its next poll return at once.
        wake();
    }

    // The one libcurl call that is safe from any thread while the worker polls.
    void wake() override { curl_multi_wakeup(multi_.get()); }

    void stop() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        // A thread cannot join itself. After a join or detach neither branch applies, so the
        // destructor may call stop() again.
        if (worker_.get_id() == std::this_thread::get_id()) {
            worker_.detach();
        } else if (worker_.joinable()) {
            worker_.join();
        }
    }

  private:
    void remove(std::map<CURL*, TransferPtr>::iterator it, Result<HttpResponse> result) {
        // The handle must leave the multi handle before finish() frees it, and the state is taken
        // out of the map before its entry is erased.
        curl_multi_remove_handle(multi_.get(), it->first);
        TransferPtr state = std::move(it->second);
        active_.erase(it);
        finish(state, std::move(result));
    }

    void run() {
        dispatch::setCurrentThreadName("com.orvane.http");
        for (;;) {
            std::vector<TransferPtr> arrived;
            bool stop = false;
            {
                std::lock_guard lock(mutex_);
                // Taking the batch and the flag under one lock means that transfers queued before
                // the stop are in this batch or already active, and get cancelled below.
                arrived.swap(incoming_);
                stop = stopping_;
            }
            for (auto& state : arrived) {
                if (stop || state->isCancelled()) {
                    finish(state, cancelledError());
                } else if (curl_multi_add_handle(multi_.get(), state->easy.get()) != CURLM_OK) {
                    finish(state, urlerror::make(urlerror::kUnknown, "The request failed."));
                } else {
                    // std::move() is only a cast here, so the key is read before the pointer is
                    // actually moved.
                    active_.emplace(state->easy.get(), std::move(state));
                }
            }
            for (auto it = active_.begin(); it != active_.end();) {
                // remove() erases `it`, so its successor is taken first; erasing from a map leaves
                // other iterators valid.
                auto next = std::next(it);
                if (stop || it->second->isCancelled()) {
                    remove(it, cancelledError());
                }
                it = next;
            }
            // Returns only after both loops have completed what they held.
            if (stop) {
                return;
            }
            int running = 0;
            curl_multi_perform(multi_.get(), &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
                if (message->msg != CURLMSG_DONE) {
                    continue;
                }
                // The message is invalid once its handle is removed, so the code is copied out;
                // outcome() also needs the easy handle, which remove() frees.
                const CURLcode code = message->data.result;
                auto it = active_.find(message->easy_handle);
                if (it != active_.end()) {
                    Result<HttpResponse> result = outcome(*it->second, code);
                    remove(it, std::move(result));
                }
            }
            // Sleeps until there is network activity, a wakeup or a libcurl timer, and for one
            // second at most.
            curl_multi_poll(multi_.get(), nullptr, 0, 1000, nullptr);
        }
    }

    std::mutex mutex_;
    std::vector<TransferPtr> incoming_;  // guarded by mutex_
    bool stopping_ = false;              // guarded by mutex_
    CHandle<CURLM, curl_multi_cleanup> multi_;
    std::map<CURL*, TransferPtr> active_;  // worker thread only
    std::thread worker_;
};

}  // namespace

std::shared_ptr<HttpEngine> createCurlEngine() {
    return std::make_shared<CurlEngine>();
}

}  // namespace orvane::http::detail

/*
 * Serves scripted HTTP replies on the loopback interface, with one acceptor thread and one handler
 * thread per connection. acceptConnections passes each socket to serve, which reads and parses a
 * request, lets handle record it and pick the reply, then sends that and closes. The request log,
 * the script and the flags are shared under mutex_. changed_ wakes tests waiting for requests as
 * well as handlers holding a reply back, while stopEvent_ wakes threads blocked in poll.
 */
#include "tests/support/TestHttpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "tests/support/BecomesTrue.h"

namespace orvane::testing {

// One accepted socket, shared by its handler thread and connections_, so a test can still ask
// about it after the handler has finished. The mutex keeps the descriptor from being closed, and
// its number reused, while a test thread polls it.
struct TestHttpServer::Connection {
    std::mutex mutex;
    int fd = -1;  // -1 once the server has closed it
    int clientPort = -1;
    bool peerClosed = false;

    // Looks at the socket for the client's FIN or reset. Caller holds `mutex`.
    void refresh() {
        // A client close, once seen, stays recorded; after the server's own close the answer can
        // no longer change.
        if (fd < 0 || peerClosed) {
            return;
        }
        // The zero timeout makes this a glance, not a wait. POLLRDHUP has to be asked for, whereas
        // the kernel reports POLLHUP and POLLERR regardless.
        pollfd watched{fd, POLLRDHUP, 0};
        if (poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
            peerClosed = true;
        }
    }

    void close() {
        std::lock_guard lock(mutex);
        // Last look while the socket is still there: a client that closed before the server
        // counts, one that closes later does not.
        refresh();
        ::close(fd);
        fd = -1;
    }
};

namespace {

constexpr std::size_t kMaxHeaderBytes = 1 << 20;

const char* reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Scripted";
    }
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Parses the request line and header fields of `head` (without the blank line).
std::optional<RecordedRequest> parseHead(std::string_view head) {
    RecordedRequest request;
    std::size_t lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    const auto firstSpace = requestLine.find(' ');
    const auto lastSpace = requestLine.rfind(' ');
    // A line with no space or only one is refused. In "GET /a HTTP/1.1" the spaces are at 3 and 6,
    // so the target is the two characters "/a".
    if (firstSpace == std::string_view::npos || lastSpace == firstSpace) {
        return std::nullopt;
    }
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    // The last field has no line end after it, so lineEnd becomes npos there; substr then stops at
    // the end of head and the loop ends.
    while (lineEnd != std::string_view::npos) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string_view line = head.substr(start, lineEnd - start);
        const auto colon = line.find(':');
        // One line without a colon, or with nothing before it, rejects the whole request, which
        // serve answers with 400.
        if (colon == std::string_view::npos || colon == 0) {
            return std::nullopt;
        }
        request.headers.emplace_back(std::string(line.substr(0, colon)),
                                     std::string(trimBlanks(line.substr(colon + 1))));
    }
    return request;
}

// send may take only part of the data, so the rest goes out on the next round. MSG_NOSIGNAL turns
// writing to a connection the client has closed into an error instead of a SIGPIPE that could end
// the test process.
bool sendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string responseText(const ScriptedReply& reply, bool head) {
    if (reply.raw) {
        return *reply.raw;
    }
    std::string text =
        "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
    text += "Content-Type: " + reply.contentType + "\r\n";
    text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    text += "Connection: close\r\n";
    for (const auto& [name, value] : reply.headers) {
        text += name + ": " + value + "\r\n";
    }
    text += "\r\n";
    // A HEAD reply still announces the length of the body it leaves out.
    if (!head) {
        text += reply.body;
    }
    return text;
}

}  // namespace

TestHttpServer::TestHttpServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in address is still zero, so bind picks a free one and getsockname writes it back
    // for port_.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 64) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "test HTTP server could not listen: " << std::strerror(errno);
    }
    port_ = ntohs(address.sin_port);
    // Must exist before the acceptor starts, since that thread polls it.
    stopEvent_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    acceptor_ = std::thread([this] { acceptConnections(); });
}

TestHttpServer::~TestHttpServer() {
    {
        // Set under mutex_ so that a handler cannot test the flag, miss the notification and then
        // sleep on.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Nobody reads the event back, so it stays readable and stops the acceptor and every handler
    // that polls it.
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(stopEvent_, &one, sizeof one);
    // Once the acceptor has ended no handler can be added, so the swap below gets them all. They
    // are joined without mutex_, which handle needs in order to return.
    acceptor_.join();
    std::vector<std::thread> handlers;
    {
        std::lock_guard lock(mutex_);
        handlers.swap(handlers_);
    }
    for (std::thread& handler : handlers) {
        handler.join();
    }
    ::close(listener_);
    ::close(stopEvent_);
}

void TestHttpServer::acceptConnections() {
    for (;;) {
        pollfd watched[2] = {{listener_, POLLIN, 0}, {stopEvent_, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        // Checked before the listener, so a stop wins over a connection that arrives with it.
        if (watched[1].revents != 0) {
            return;
        }
        if ((watched[0].revents & POLLIN) == 0) {
            continue;
        }
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int fd =
            accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        auto connection = std::make_shared<Connection>();
        connection->fd = fd;
        connection->clientPort = ntohs(peer.sin_port);
        std::lock_guard lock(mutex_);
        handlers_.emplace_back([this, connection] { serve(connection); });
    }
}

// Every return comes after connection->close(), because Connection has no destructor to close the
// descriptor. fd is read here without the connection's mutex, as this thread alone changes it once
// serve runs.
void TestHttpServer::serve(std::shared_ptr<Connection> connection) {
    std::string data;
    // Reads more bytes; false on end of stream, error or server stop.
    auto readMore = [&] {
        pollfd watched[2] = {{connection->fd, POLLIN, 0}, {stopEvent_, POLLIN, 0}};
        if (poll(watched, 2, -1) <= 0 || watched[1].revents != 0) {
            return false;
        }
        char buffer[16384];
        const ssize_t got = recv(connection->fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return false;
        }
        data.append(buffer, static_cast<std::size_t>(got));
        return true;
    };

    std::size_t headEnd = std::string::npos;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        // A request starts with its method; anything else (a TLS hello, say) is refused at once.
        const bool notHttp = !data.empty() && (data[0] < 'A' || data[0] > 'Z');
        // The size is tested before each read, so an unfinished head can pass the limit by at most
        // one 16384-byte read.
        if (notHttp || data.size() > kMaxHeaderBytes || !readMore()) {
            connection->close();
            return;
        }
    }
    std::optional<RecordedRequest> request = parseHead(std::string_view(data).substr(0, headEnd));
    std::size_t bodyLength = 0;
    if (request) {
        // No Content-Length means no body. An empty value, a minus sign or an overflow makes
        // from_chars fail and leads to the 400 below.
        const std::string declared = request->header("Content-Length").value_or("0");
        if (std::from_chars(declared.data(), declared.data() + declared.size(), bodyLength).ec !=
            std::errc()) {
            request.reset();
        }
    }
    if (!request) {
        sendAll(connection->fd, responseText({.status = 400, .contentType = "text/plain"}, false));
        connection->close();
        return;
    }
    // The first read may already have brought body bytes. With headEnd at 50 the body starts at
    // 54; if data holds 60 bytes and bodyLength is 10, six are there and four are still to come.
    const std::size_t bodyStart = headEnd + 4;
    while (data.size() - bodyStart < bodyLength) {
        if (!readMore()) {
            connection->close();
            return;
        }
    }
    request->body = data.substr(bodyStart, bodyLength);
    request->clientPort = connection->clientPort;
    // Worked out now, because the request is moved into handle below.
    const bool head = request->method == "HEAD";

    // Without a reply the server is stopping, and the client just sees the connection close.
    if (std::optional<ScriptedReply> reply = handle(std::move(*request), connection)) {
        sendAll(connection->fd, responseText(*reply, head));
        shutdown(connection->fd, SHUT_WR);
    }
    connection->close();
}

std::string TestHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void TestHttpServer::enqueueReply(ScriptedReply reply) {
    std::lock_guard lock(mutex_);
    script_.push_back(std::move(reply));
}

void TestHttpServer::setDefaultReply(ScriptedReply reply) {
    std::lock_guard lock(mutex_);
    defaultReply_ = std::move(reply);
}

void TestHttpServer::releaseStalled() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

std::optional<ScriptedReply> TestHttpServer::handle(RecordedRequest request,
                                                    std::shared_ptr<Connection> connection) {
    std::unique_lock lock(mutex_);
    // Both lists grow under the same lock, so an index names the same request in each.
    requests_.push_back(std::move(request));
    connections_.push_back(std::move(connection));
    ScriptedReply reply = defaultReply_;
    // The reply is taken on arrival, before any delay or stall, so a request that is held back
    // keeps its own and the next request gets the next one.
    if (!script_.empty()) {
        reply = std::move(script_.front());
        script_.pop_front();
    }
    changed_.notify_all();
    // Waiting gives up mutex_, so other requests are handled meanwhile. Only a stop cuts the delay
    // short; other notifications fail the predicate.
    if (reply.delay.count() > 0) {
        changed_.wait_for(lock, reply.delay, [&] { return stopping_; });
    }
    if (reply.stall) {
        changed_.wait(lock, [&] { return stopping_ || released_; });
    }
    if (stopping_) {
        return std::nullopt;
    }
    return reply;
}

std::vector<RecordedRequest> TestHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t TestHttpServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool TestHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

bool TestHttpServer::clientClosedConnection(std::size_t index) const {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(mutex_);
        // An index not recorded yet gives false, so waitForClientClose may be called before the
        // request arrives.
        if (index >= connections_.size()) {
            return false;
        }
        connection = connections_[index];
    }
    // Taken after mutex_ is released, so the two locks are not nested here.
    std::lock_guard lock(connection->mutex);
    connection->refresh();
    return connection->peerClosed;
}

bool TestHttpServer::waitForClientClose(std::size_t index,
                                        std::chrono::milliseconds timeout) const {
    // Polled: the socket is the handler thread's to wait on.
    return becomesTrue([&] { return clientClosedConnection(index); }, timeout);
}

}  // namespace orvane::testing

#pragma once
// A real HTTP/1.1 server on 127.0.0.1 for tests, on a free port chosen at start. It records every
// request (method, target, header fields in the order sent, body) and answers each one with the
// next scripted reply, or with the default reply once the script is used up. A reply can wait a
// while first, or stall until the test releases it, and the test can ask whether the client
// closed the connection. Each connection carries one request ("Connection: close"); bodies are
// read by Content-Length.
//
// Written on plain sockets rather than a server library so that it sees the wire as sent: an
// empty header field is recorded with an empty value, not dropped.
//
// Any thread may call any member; the server answers on its own threads. Destroying it releases
// stalled replies, closes open connections and stops the server.
//
//     TestHttpServer server;
//     server.enqueueReply({.status = 404, .body = "missing"});
//     ... send a request to server.url("/v1/chat/completions") ...
//     ASSERT_TRUE(server.waitForRequests(1));
//     EXPECT_EQ(server.requests()[0].header("Content-Type"), "application/json");

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/http/HttpRequest.h"

namespace orvane::testing {

struct RecordedRequest {
    std::string method;
    std::string target;         // path and query, as sent
    http::HttpHeaders headers;  // as received, in order
    std::string body;
    int clientPort = -1;  // the client's end of the connection that carried it

    std::optional<std::string> header(std::string_view name) const {
        return http::headerValue(headers, name);
    }
};

struct ScriptedReply {
    int status = 200;
    std::string body{};
    std::string contentType = "application/json";
    http::HttpHeaders headers{};         // further fields, e.g. {"Location", "/elsewhere"}
    std::chrono::milliseconds delay{0};  // waited before answering
    bool stall = false;  // answer only after releaseStalled(), or never if the server stops first
    // Sent as it is in place of status line, header fields and body: a reply that is not HTTP,
    // or one whose body has no Content-Length and ends with the connection.
    std::optional<std::string> raw{};
};

class TestHttpServer {
  public:
    // Listening when the constructor returns.
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(std::string_view path = "/") const;

    // Replies are used in the order they were queued, one per request.
    void enqueueReply(ScriptedReply reply);
    // Answers requests once the queue is empty (initially 200 with an empty body).
    void setDefaultReply(ScriptedReply reply);
    // Lets every reply that stalls now, and every later one, answer.
    void releaseStalled();

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    // Waits until at least `count` requests have arrived.
    bool waitForRequests(std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // True once the client has closed (or reset) the connection that carried request `index`
    // while the server still held it open (a stalled or delayed reply).
    bool clientClosedConnection(std::size_t index) const;
    bool waitForClientClose(std::size_t index,
                            std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    struct Connection;

  private:
    void acceptConnections();
    void serve(std::shared_ptr<Connection> connection);
    // Records the request and returns the reply to send, after any delay or stall; nothing
    // when the server is stopping.
    std::optional<ScriptedReply> handle(RecordedRequest request,
                                        std::shared_ptr<Connection> connection);

    int listener_ = -1;
    int stopEvent_ = -1;  // readable once the server stops
    int port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> handlers_;  // guarded by mutex_

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<RecordedRequest> requests_;
    std::vector<std::shared_ptr<Connection>> connections_;  // one per request
    std::deque<ScriptedReply> script_;
    ScriptedReply defaultReply_;
    bool released_ = false;
    bool stopping_ = false;
};

}  // namespace orvane::testing

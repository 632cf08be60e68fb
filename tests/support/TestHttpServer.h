// A small HTTP/1.1 server for the network tests: loopback only (127.0.0.1, a port the system picks),
// one thread per connection, every connection closed after one reply. Each wait in it is bounded,
// and the server stops by itself after kLifetime even if a test forgets it.
//
// Paths:
//   /status/N        reply N with the body "status N"
//   /bytes/N         N bytes of bytePattern() with a Content-Length
//   /stream/N        N bytes of bytePattern(), no length: the body ends when the connection closes
//   /announce/N      announces N bytes and starts sending them
//   /wait/KEY        replies "KEY" once release(KEY) is called
//   /hang            reads the request and never answers
//   /redirect/N      302 to /redirect/N-1; /redirect/0 replies "landed"
//   /echo            replies with the request's body
// and any path that starts with a prefix given to setReply(): that status and body, after release(KEY)
// when a key is given (so a test decides the order in which replies come back).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace glimbo::test {

char bytePattern(size_t index);

class TestHttpServer {
public:
    static constexpr std::chrono::seconds kLifetime{60};

    struct Exchange {
        std::string method;
        std::string path;
        std::vector<std::string> headerLines;
        std::string body;
        size_t bytesSent = 0; // of the reply body, as far as the client took it
    };

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool isRunning() const { return listenFd_ >= 0; }
    uint16_t port() const { return port_; }
    std::string url(const std::string& path) const;

    void release(const std::string& key);
    // Paths starting with `prefix` are answered with `status` and `body`, once `holdKey` (if any) is
    // released. Set before the requests are sent.
    void setReply(const std::string& prefix, int status, std::string body, std::string holdKey = "");
    // Requests read in full so far (recorded before the reply starts), and exchanges whose connection
    // has ended (reply sent or client gone), with what was sent.
    size_t arrivedCount() const;
    std::vector<Exchange> arrived() const;
    std::vector<Exchange> finished() const;
    // A port nothing listens on: bound, read back and closed again.
    static uint16_t closedPort();
    // Checks `done` every few milliseconds until it holds or `limit` has passed.
    static bool waitFor(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::seconds(5));

private:
    void acceptLoop();
    void serve(int fd);
    bool readRequest(int fd, Exchange& exchange);
    void reply(int fd, Exchange& exchange);
    bool sendAll(int fd, const std::string& bytes);
    size_t sendBody(int fd, size_t count);
    void holdUntilClosed(int fd);
    bool stopping() const;
    bool waitForRelease(const std::string& key);

    struct FixedReply {
        std::string prefix;
        int status = 200;
        std::string body;
        std::string holdKey;
    };

    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::chrono::steady_clock::time_point deadline_;

    mutable std::mutex mutex_;
    std::set<std::string> released_;
    std::vector<FixedReply> fixedReplies_;
    std::vector<Exchange> arrived_;
    std::vector<Exchange> finished_;

    std::mutex threadsMutex_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

} // namespace glimbo::test

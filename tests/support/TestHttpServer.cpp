// The network tests' loopback HTTP server: plain POSIX sockets, blocking I/O with short socket
// time-outs so that every loop can notice the server stopping.
#include "tests/support/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <strings.h>

namespace glimbo::test {

namespace {
using Clock = std::chrono::steady_clock;
// Longest a socket call blocks before its loop looks at stopping() again, so it also sets how
// quickly the destructor can finish.
constexpr auto kSocketWait = std::chrono::milliseconds(50);
constexpr auto kConnectionLimit = std::chrono::seconds(10); // no single exchange lasts longer
constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr size_t kMaxBodyBytes = 64 * 1024 * 1024;
constexpr size_t kChunk = 64 * 1024;

// Reads the digits after the prefix and stops at the first other character: "/status/404" gives
// 404. No digits give 0. The caller must have checked the prefix.
size_t numberAfter(const std::string& path, const std::string& prefix) {
    return size_t(std::strtoull(path.c_str() + prefix.size(), nullptr, 10));
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Builds the status line and headers up to the blank line. `extra` must be empty or whole lines,
// each ending in \r\n. Without a length, the closing of the connection is what marks the end of
// the body.
std::string head(int status, const char* extra, bool withLength, size_t length) {
    std::string text = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Test") + "\r\n";
    if (withLength) text += "Content-Length: " + std::to_string(length) + "\r\n";
    text += extra;
    text += "Connection: close\r\n\r\n";
    return text;
}

// Tells a socket call worth repeating from a real failure. A result of 0, the peer's close on
// recv, is not a time-out. It must be called before anything else can change errno.
bool timedOut(int result) {
    return result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
}
} // namespace

// The byte expected at a given offset of a generated body, so a test can check content without
// storing it. The shifted part makes neighbouring blocks of 256 differ: index 0 gives 0, index 256
// gives 1.
char bytePattern(size_t index) {
    return char((index * 131 + (index >> 8)) & 0xff);
}

// Listens before the thread starts, so a client can connect as soon as the constructor returns. On
// failure listenFd_ is -1 and no thread runs.
TestHttpServer::TestHttpServer() : deadline_(Clock::now() + kLifetime) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then writes the chosen one back into
    // `address`.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 128) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listenFd_ >= 0) ::close(listenFd_);
        listenFd_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

// The order matters: the acceptor is joined first, so no connection thread can be added after the
// list is taken, and the listening socket is closed only once nobody polls it.
TestHttpServer::~TestHttpServer() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(threadsMutex_);
        connections.swap(connections_);
    }
    for (auto& thread : connections)
        thread.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::string TestHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// The key stays in the set, so a release made before the request arrives also counts, and later
// waits on that key pass at once.
void TestHttpServer::release(const std::string& key) {
    std::lock_guard lock(mutex_);
    released_.insert(key);
}

// Replies to paths that begin with `prefix`, ahead of the built-in paths. With a non-empty holdKey
// the reply is held until release() is called with that key.
void TestHttpServer::setReply(const std::string& prefix, int status, std::string body, std::string holdKey) {
    std::lock_guard lock(mutex_);
    fixedReplies_.push_back({prefix, status, std::move(body), std::move(holdKey)});
}

// Polls with the lock taken only for each look, so release() can get in between. False means the
// server is stopping or the limit passed, and the callers then send nothing.
bool TestHttpServer::waitForRelease(const std::string& key) {
    auto end = Clock::now() + kConnectionLimit;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (released_.count(key)) return true;
        }
        if (stopping() || Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

size_t TestHttpServer::arrivedCount() const {
    std::lock_guard lock(mutex_);
    return arrived_.size();
}

std::vector<TestHttpServer::Exchange> TestHttpServer::arrived() const {
    std::lock_guard lock(mutex_);
    return arrived_;
}

std::vector<TestHttpServer::Exchange> TestHttpServer::finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

// Binds to a port the system picks but never listens, then gives it back. Connecting to it is
// refused as long as nothing else has taken it.
uint16_t TestHttpServer::closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The condition is tested before the clock, so one that already holds succeeds even with a limit
// of 0. No lock is held here, so `done` may call arrivedCount() or finished().
bool TestHttpServer::waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The deadline ends the loops even when the destructor has not been reached.
bool TestHttpServer::stopping() const {
    return stop_.load() || Clock::now() > deadline_;
}

void TestHttpServer::acceptLoop() {
    while (!stopping()) {
        pollfd waiting{listenFd_, POLLIN, 0};
        // A bounded poll instead of a blocking accept, which would not notice stop_ until another
        // client came.
        if (::poll(&waiting, 1, int(kSocketWait.count())) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // 50 ms becomes 50000 microseconds. The field must stay below one million, so a wait of a
        // second or more would need the seconds field.
        timeval wait{0, int(std::chrono::microseconds(kSocketWait).count())};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        std::lock_guard lock(threadsMutex_);
        // One thread for each connection, so a held or hanging reply does not block the others.
        // They are kept until the destructor joins them.
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

// Handles one request and closes. A request that could not be read in full appears in finished_
// but not in arrived_.
void TestHttpServer::serve(int fd) {
    Exchange exchange;
    if (readRequest(fd, exchange)) {
        {
            std::lock_guard lock(mutex_);
            // A copy taken before the reply, so its bytesSent does not change later; the final
            // count is in finished_.
            arrived_.push_back(exchange);
        }
        reply(fd, exchange);
    }
    ::close(fd);
    std::lock_guard lock(mutex_);
    // Added after the close, so a client may see its connection end a moment before the entry is
    // there. Tests should wait for it with waitFor.
    finished_.push_back(std::move(exchange));
}

// Collects bytes until the headers and the announced body are complete, however the network splits
// them. The headers are parsed once, when their end is found; headerEnd then stays set.
bool TestHttpServer::readRequest(int fd, Exchange& exchange) {
    auto end = Clock::now() + kConnectionLimit;
    std::string data;
    size_t headerEnd = std::string::npos;
    size_t bodyLength = 0;
    char buffer[16 * 1024];
    for (;;) {
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::string headerText = data.substr(0, headerEnd);
                size_t lineEnd = headerText.find("\r\n");
                std::string requestLine = headerText.substr(0, lineEnd);
                size_t space = requestLine.find(' ');
                exchange.method = requestLine.substr(0, space);
                // For "GET /echo HTTP/1.1" the spaces are at 3 and 9, so 9 - 3 - 1 = 5 characters
                // from 4 give "/echo".
                exchange.path = requestLine.substr(space + 1, requestLine.find(' ', space + 1) - space - 1);
                while (lineEnd != std::string::npos) {
                    size_t next = headerText.find("\r\n", lineEnd + 2);
                    std::string line = headerText.substr(lineEnd + 2, next - lineEnd - 2);
                    if (strncasecmp(line.c_str(), "Content-Length:", 15) == 0)
                        bodyLength = size_t(std::strtoull(line.c_str() + 15, nullptr, 10));
                    exchange.headerLines.push_back(std::move(line));
                    lineEnd = next;
                }
                // Refused on the announced length, before the body is collected.
                if (bodyLength > kMaxBodyBytes) return false;
            } else if (data.size() > kMaxHeaderBytes) {
                return false;
            }
        }
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + bodyLength) {
            exchange.body = data.substr(headerEnd + 4, bodyLength);
            return true;
        }
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            // Any received data is kept, even while stopping; the limits are looked at only when a
            // receive brings nothing.
            data.append(buffer, size_t(got));
        } else if (!timedOut(int(got)) || stopping() || Clock::now() > end) {
            return false;
        }
    }
}

void TestHttpServer::reply(int fd, Exchange& exchange) {
    const std::string& path = exchange.path;
    std::optional<FixedReply> fixed;
    {
        std::lock_guard lock(mutex_);
        // There is no break, so the last matching entry wins and a test can override an earlier
        // reply. It is copied because waitForRelease takes mutex_ itself and must not be called
        // with it held.
        for (const FixedReply& candidate : fixedReplies_)
            if (startsWith(path, candidate.prefix)) fixed = candidate;
    }
    if (fixed) {
        if (fixed->holdKey.empty() || waitForRelease(fixed->holdKey))
            sendAll(fd, head(fixed->status, "Content-Type: application/json\r\n", true, fixed->body.size()) +
                            fixed->body);
    } else if (startsWith(path, "/status/")) {
        int status = int(numberAfter(path, "/status/"));
        std::string body = "status " + std::to_string(status);
        sendAll(fd, head(status, "", true, body.size()) + body);
    } else if (startsWith(path, "/bytes/")) {
        size_t count = numberAfter(path, "/bytes/");
        if (sendAll(fd, head(200, "", true, count))) exchange.bytesSent = sendBody(fd, count);
    } else if (startsWith(path, "/stream/")) {
        // No Content-Length here: the client learns the size only when the connection closes.
        if (sendAll(fd, head(200, "", false, 0)))
            exchange.bytesSent = sendBody(fd, numberAfter(path, "/stream/"));
    } else if (startsWith(path, "/announce/")) {
        size_t count = numberAfter(path, "/announce/");
        if (sendAll(fd, head(200, "", true, count))) exchange.bytesSent = sendBody(fd, count);
    } else if (startsWith(path, "/wait/")) {
        std::string key = path.substr(6);
        if (waitForRelease(key)) sendAll(fd, head(200, "", true, key.size()) + key);
    } else if (path == "/hang") {
        holdUntilClosed(fd);
    } else if (startsWith(path, "/redirect/")) {
        size_t left = numberAfter(path, "/redirect/");
        if (left == 0) {
            sendAll(fd, head(200, "", true, 6) + "landed");
        } else {
            // Counts down one step for each request: /redirect/2 leads to /redirect/1, then
            // /redirect/0, which answers "landed", three requests in all.
            std::string location = "Location: /redirect/" + std::to_string(left - 1) + "\r\n";
            sendAll(fd, head(302, location.c_str(), true, 0));
        }
    } else if (path == "/echo") {
        sendAll(fd, head(200, "", true, exchange.body.size()) + exchange.body);
    } else {
        sendAll(fd, head(404, "", true, 0));
    }
}

// Resumes after partial sends and time-outs. False means the peer has gone, the server is stopping
// or the limit passed, and part of the bytes may already be out.
bool TestHttpServer::sendAll(int fd, const std::string& bytes) {
    auto end = Clock::now() + kConnectionLimit;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent > 0) {
            done += size_t(sent);
        } else if (!timedOut(int(sent)) || stopping() || Clock::now() > end) {
            return false;
        }
    }
    return true;
}

// Returns the bytes of the chunks sent whole. For 100000 the chunks are 65536 and 34464; if the
// second fails the result is 65536, even when some of it went out.
size_t TestHttpServer::sendBody(int fd, size_t count) {
    std::string chunk;
    size_t sent = 0;
    while (sent < count) {
        size_t size = std::min(kChunk, count - sent);
        chunk.resize(size);
        for (size_t i = 0; i < size; ++i)
            chunk[i] = bytePattern(sent + i);
        if (!sendAll(fd, chunk)) break;
        sent += size;
    }
    return sent;
}

// Reads and drops whatever comes, without answering, because only a receive shows that the client
// closed. It also returns on a socket error, on stopping or at the limit.
void TestHttpServer::holdUntilClosed(int fd) {
    auto end = Clock::now() + kConnectionLimit;
    char buffer[256];
    while (!stopping() && Clock::now() < end) {
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && !timedOut(int(got)))) return;
    }
}

} // namespace glimbo::test

// A small HTTP/1.1 client for talking to a server of ours on 127.0.0.1: GET only, one kept-alive
// connection (opened again when the server closed it), replies with a Content-Length. Light enough
// that a load benchmark measures the server and not the client. Every wait is bounded (10 s).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <strings.h>
#include <utility>

namespace glimbo::test {

// A query value with every byte but the unreserved ones as %XX, as the game sends its documents.
inline std::string percentEncode(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // The cast keeps bytes above 127 positive, as isalnum and the digit lookup below need.
        auto byte = static_cast<unsigned char>(ch);
        if (isalnum(byte) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
            out += ch;
        } else {
            out += '%';
            // High half first: '{' is 0x7B, so 7 and 11 pick "7B" and the output is "%7B".
            out += kDigits[byte >> 4];
            out += kDigits[byte & 15];
        }
    }
    return out;
}

// Owns at most one socket, with fd_ at -1 when there is none. The constructor opens nothing; the
// first get() connects.
class LoopbackClient {
public:
    struct Reply {
        int status = 0; // 0: no reply came
        std::string body;
    };

    explicit LoopbackClient(uint16_t port) : port_(port) {}
    ~LoopbackClient() { disconnect(); }
    // The source is left with -1, so its destructor does not close the socket that now belongs to
    // this object.
    LoopbackClient(LoopbackClient&& other) noexcept
        : port_(other.port_), fd_(std::exchange(other.fd_, -1)), buffered_(std::move(other.buffered_)) {}
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    // GET `target` ("/petapi?cmdid=..."), once more on a new connection if the kept one was closed.
    Reply get(const std::string& target) {
        std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (fd_ < 0 && !connectToServer()) return {};
            // Made anew for each attempt, so a status read before a failure cannot leak into the
            // next try. When both attempts fail the caller gets status 0.
            Reply reply;
            if (sendAll(request) && readReply(reply)) return reply;
            disconnect();
        }
        return {};
    }

private:
    bool connectToServer() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        timeval timeout{10, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        // Set before connect because on Linux the send time-out bounds the connecting as well.
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        int on = 1;
        // Sends small requests at once instead of letting the kernel hold them back to merge with
        // later data.
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port_);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
        disconnect();
        return false;
    }

    // Leftover bytes go with the socket, or the next connection's reply would be parsed after the
    // remains of the old one.
    void disconnect() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        buffered_.clear();
    }

    bool sendAll(const std::string& data) {
        for (size_t sent = 0; sent < data.size();) {
            // MSG_NOSIGNAL turns a connection closed by the server into an error return; otherwise
            // SIGPIPE could end the test process.
            ssize_t wrote = send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0) return false;
            sent += static_cast<size_t>(wrote);
        }
        return true;
    }

    bool fill() {
        char chunk[16384];
        ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        buffered_.append(chunk, static_cast<size_t>(got));
        return true;
    }

    // Takes one reply off the front of buffered_, receiving more only when the buffer runs short.
    // Without a Content-Length the body counts as empty.
    bool readReply(Reply& reply) {
        size_t headerEnd;
        while ((headerEnd = buffered_.find("\r\n\r\n")) == std::string::npos)
            if (!fill()) return false;
        std::string_view head(buffered_.data(), headerEnd);
        if (head.size() < 12 || head.substr(0, 5) != "HTTP/") return false;
        // In "HTTP/1.1 200 OK" the code starts at offset 9, and 9 + 3 digits is the minimum of 12
        // checked above. atoi stops at the space.
        reply.status = std::atoi(head.data() + 9);
        size_t length = 0;
        bool closing = false;
        for (size_t at = head.find("\r\n"); at != std::string_view::npos; at = head.find("\r\n", at + 2)) {
            // On the last header line find gives npos, and substr cuts the oversized count at the
            // end of the head.
            std::string_view line = head.substr(at + 2, head.find("\r\n", at + 2) - at - 2);
            if (line.size() > 15 && strncasecmp(line.data(), "content-length:", 15) == 0)
                length = std::strtoul(std::string(line.substr(15)).c_str(), nullptr, 10);
            if (line.size() > 11 && strncasecmp(line.data(), "connection:", 11) == 0 &&
                line.find("close") != std::string_view::npos)
                closing = true;
        }
        // From here on head must not be used: fill() appends to buffered_, which may move the text
        // it points into.
        size_t bodyStart = headerEnd + 4;
        while (buffered_.size() < bodyStart + length)
            if (!fill()) return false;
        reply.body = buffered_.substr(bodyStart, length);
        // Removes just this reply; bytes after it stay for the next call on the same connection.
        buffered_.erase(0, bodyStart + length);
        if (closing) disconnect();
        return true;
    }

    uint16_t port_;
    int fd_ = -1;
    std::string buffered_;
};

} // namespace glimbo::test

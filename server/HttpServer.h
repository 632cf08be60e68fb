// The HTTP side of the server, over GNU libmicrohttpd: a pool of threads, each with its own epoll loop,
// answering GET requests with JSON documents. The limits on connections live here: how many at once,
// how many from one address, how long one may sit idle, and how much memory the request line and
// headers of one may take (a longer request is refused by the library before it reaches us).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct MHD_Daemon;

namespace glimbo::server {

class HttpServer {
public:
    struct Options {
        std::string host = "127.0.0.1"; // an IPv4 or IPv6 address, or a name that resolves to one
        uint16_t port = 8480;           // 0: the system picks one (see port())
        unsigned threads = 4;
        unsigned maxConnections = 1024;
        unsigned connectionsPerAddress = 256;
        unsigned idleTimeoutSeconds = 30;
        size_t connectionMemoryBytes = 256 * 1024; // the request line with the param must fit
    };

    struct Request {
        std::string_view path;
        // The decoded value of a query argument.
        std::function<std::optional<std::string_view>(const char* name)> query;
    };

    struct Response {
        unsigned status = 200;
        std::string body; // JSON
    };

    // Called on the server's threads, several at once.
    using Handler = std::function<Response(const Request&)>;

    HttpServer() = default;
    ~HttpServer() { stop(); }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // False, with `error` set, when the address cannot be listened on.
    bool start(const Options& options, Handler handler, std::string& error);
    // The port listened on.
    uint16_t port() const;
    // Stops accepting, lets the requests under way finish, and closes every connection.
    void stop();

private:
    Handler handler_;
    MHD_Daemon* daemon_ = nullptr;
};

} // namespace glimbo::server

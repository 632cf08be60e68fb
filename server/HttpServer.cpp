#include "server/HttpServer.h"

#include "engine/base/Log.h"

#include <microhttpd.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace glimbo::server {

namespace {

void logLibraryMessage(void*, const char* format, va_list args) {
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    GLIMBO_WARN("http: %s", line);
}

MHD_Result send(MHD_Connection* connection, const HttpServer::Response& response) {
    MHD_Response* reply = MHD_create_response_from_buffer(
        response.body.size(), const_cast<char*>(response.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!reply) return MHD_NO;
    MHD_add_response_header(reply, MHD_HTTP_HEADER_CONTENT_TYPE, "application/json; charset=utf-8");
    MHD_Result queued = MHD_queue_response(connection, response.status, reply);
    MHD_destroy_response(reply);
    return queued;
}

MHD_Result answer(void* handler, MHD_Connection* connection, const char* url, const char* method, const char*,
                  const char*, size_t* uploadSize, void** requestState) {
    if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 && std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0) {
        // Answered before any body is read; the library then closes the connection.
        return send(connection, {405, R"({"error":"only GET is served"})"});
    }
    // The library calls once with the headers, then once a piece of body, then once more at the end.
    // A reply queued at the first call would close the connection; one queued at the end keeps it.
    static char seenHeaders;
    if (*requestState != &seenHeaders) {
        *requestState = &seenHeaders;
        return MHD_YES;
    }
    if (*uploadSize != 0) {
        *uploadSize = 0; // a GET has no body to read: what comes is passed over
        return MHD_YES;
    }
    *requestState = nullptr;

    HttpServer::Response response;
    HttpServer::Request request{url, [connection](const char* name) -> std::optional<std::string_view> {
                                    const char* value = nullptr;
                                    size_t size = 0;
                                    if (MHD_lookup_connection_value_n(connection, MHD_GET_ARGUMENT_KIND, name,
                                                                      std::strlen(name), &value,
                                                                      &size) != MHD_YES ||
                                        !value)
                                        return std::nullopt;
                                    return std::string_view(value, size);
                                }};
    try {
        response = (*static_cast<HttpServer::Handler*>(handler))(request);
    } catch (const std::exception& failure) {
        // Out of memory, in practice: the library calls us from C and must not see it.
        GLIMBO_ERROR("http: a request failed: %s", failure.what());
        response = {500, R"({"errorcode":-1,"cmdid":0})"};
    }
    return send(connection, response);
}

} // namespace

bool HttpServer::start(const Options& options, Handler handler, std::string& error) {
    stop();
    handler_ = std::move(handler);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string port = std::to_string(options.port);
    if (int failed = getaddrinfo(options.host.c_str(), port.c_str(), &hints, &found)) {
        error = "cannot resolve " + options.host + ": " + gai_strerror(failed);
        return false;
    }
    sockaddr_storage address{};
    std::memcpy(&address, found->ai_addr, found->ai_addrlen);
    bool ipv6 = found->ai_family == AF_INET6;
    freeaddrinfo(found);

    unsigned flags =
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ERROR_LOG | (ipv6 ? MHD_USE_IPv6 : 0);
    // The logger comes first, so that the library's complaints about the other options reach it too.
    daemon_ = MHD_start_daemon(
        flags, options.port, nullptr, nullptr, &answer, &handler_, MHD_OPTION_EXTERNAL_LOGGER,
        &logLibraryMessage, nullptr, MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_THREAD_POOL_SIZE,
        options.threads, MHD_OPTION_CONNECTION_LIMIT, options.maxConnections,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, options.connectionsPerAddress, MHD_OPTION_CONNECTION_TIMEOUT,
        options.idleTimeoutSeconds, MHD_OPTION_CONNECTION_MEMORY_LIMIT, options.connectionMemoryBytes,
        MHD_OPTION_LISTENING_ADDRESS_REUSE, 1u, MHD_OPTION_END);
    if (!daemon_) {
        error = "cannot listen on " + options.host + ":" + port + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

uint16_t HttpServer::port() const {
    const MHD_DaemonInfo* info = daemon_ ? MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT) : nullptr;
    return info ? info->port : 0;
}

void HttpServer::stop() {
    if (daemon_) MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
}

} // namespace glimbo::server

// glimbo-server: the game server the game's social features talk to. It serves "petapi" (the game's
// commands, docs/protocol.md) and "health" (a trivial answer for load balancers and benchmarks) until
// SIGINT or SIGTERM, then lets the requests under way finish.
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "server/Demo.h"
#include "server/HttpServer.h"
#include "server/PetApi.h"
#include "server/ServerOptions.h"
#include "server/storage/StoragePool.h"

#include <csignal>
#include <cstdio>

using namespace glimbo;
using namespace glimbo::server;

int main(int argc, char** argv) {
    ServerOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::fprintf(stderr, "glimbo-server: %s\n%s", error.c_str(), ServerOptions::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", ServerOptions::usage().c_str());
        return 0;
    }
    if (options.verbose) Log::setConsoleLevel(LogLevel::Debug);
    if (options.now) Clock::useVirtualTime(*options.now);

    std::unique_ptr<StoragePool> storage = StoragePool::open(options.database, options.http.threads, error);
    if (!storage) {
        GLIMBO_ERROR("glimbo-server: cannot open the database: %s", error.c_str());
        return 1;
    }
    PetApi api(*storage);
    if (options.demo && !seedDemoNeighbour(api, error)) {
        GLIMBO_ERROR("glimbo-server: %s", error.c_str());
        return 1;
    }

    // The server's threads inherit this mask, so the signals wait for the main thread alone.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    HttpServer http;
    auto serve = [&api](const HttpServer::Request& request) -> HttpServer::Response {
        if (request.path == "/petapi")
            return {200, api.handle(request.query("cmdid").value_or(""), request.query("param"))};
        if (request.path == "/health") return {200, R"({"status":"ok"})"};
        return {404, R"({"error":"no such path"})"};
    };
    if (!http.start(options.http, serve, error)) {
        GLIMBO_ERROR("glimbo-server: %s", error.c_str());
        return 1;
    }
    GLIMBO_LOG("glimbo-server: listening on %s:%u, %s%s", options.http.host.c_str(), http.port(),
               storage->description().c_str(), options.demo ? ", with the demo neighbour" : "");

    int received = 0;
    sigwait(&stopSignals, &received);
    GLIMBO_LOG("glimbo-server: stopping (%s)", received == SIGINT ? "SIGINT" : "SIGTERM");
    http.stop();
    return 0;
}

// glimbo-server's command line. Every option has a default, so a plain `glimbo-server` serves on
// 127.0.0.1:8480 from glimbo-server.db in the current folder.
#pragma once

#include "server/HttpServer.h"

#include <optional>
#include <string>

namespace glimbo::server {

struct ServerOptions {
    HttpServer::Options http;
    std::string database = "glimbo-server.db"; // an SQLite file, or a "postgresql://" address
    bool demo = false;                         // seed the demo neighbour
    std::optional<double> now;                 // the clock stands here (seconds since 1970)
    bool verbose = false;                      // log every refused command
    bool help = false;

    // False with a message naming the option when something cannot be read.
    bool parse(int argc, const char* const argv[], std::string& error);
    static std::string usage();
};

} // namespace glimbo::server

/*
 * Turns the command line into the server's settings. parse works out a default thread count, then
 * hands CommandLineReader the flags to set and a function for each option with a value, which
 * stores the value and tells whether it was acceptable. These write straight into the options, so
 * some may have changed even when parse returns false.
 */
#include "server/ServerOptions.h"

#include "engine/base/Clock.h"
#include "engine/base/CommandLineReader.h"

#include <algorithm>
#include <charconv>
#include <sched.h>

namespace glimbo::server {

namespace {
// `out` may be changed on failure too: "70000" for a port stores 70000 and then fails the range
// test.
bool readUnsigned(const std::string& text, unsigned& out, unsigned lowest, unsigned highest) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= lowest && out <= highest;
}

// HOST:PORT, with an IPv6 address in brackets ("[::1]:8480").
bool readAddress(const std::string& text, HttpServer::Options& http) {
    // The last colon is the one before the port; an IPv6 address has others.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    unsigned port = 0;
    // Host and port are both checked before `http` is written, so a bad address changes neither.
    if (host.empty() || !readUnsigned(text.substr(colon + 1), port, 0, 65535)) return false;
    http.host = host;
    http.port = static_cast<uint16_t>(port);
    return true;
}
} // namespace

std::string ServerOptions::usage() {
    // The defaults in this text are not taken from the fields, so a changed default must be
    // changed here too.
    return "usage: glimbo-server [options]\n"
           "  --listen HOST:PORT    address to serve on (default 127.0.0.1:8480; port 0 picks a free one)\n"
           "  --database WHERE      an SQLite file (default glimbo-server.db), or a PostgreSQL address\n"
           "                        such as postgresql://user@host/glimbo shared by several servers\n"
           "  --demo                seed the demo neighbour (social id \"neighbour\") for a newcomer to "
           "visit\n"
           "  --threads N           threads answering requests, each with its own database connection\n"
           "  --now TIME            stop the clock at TIME (e.g. 2027-01-05T10:00:00Z), for tests\n"
           "  --verbose             log every refused command\n";
}

bool ServerOptions::parse(int argc, const char* const argv[], std::string& error) {
    // Twice the cores this process may run on: a thread waiting on the database leaves its core to another.
    cpu_set_t cores;
    unsigned usable =
        sched_getaffinity(0, sizeof cores, &cores) == 0 ? static_cast<unsigned>(CPU_COUNT(&cores)) : 2;
    // 1 core gives 4 threads, 8 give 16 and 24 give 32. Set before the options are read, so that
    // --threads can replace it, up to 256.
    http.threads = std::clamp(2 * usable, 4u, 32u);

    CommandLineReader reader;
    reader.switches = {{"--demo", &demo}, {"--verbose", &verbose}, {"--help", &help}, {"-h", &help}};
    reader.valued = {
        {"--listen", [&](const std::string& v) { return readAddress(v, http); }},
        {"--database", [&](const std::string& v) { return database = v, !v.empty(); }},
        {"--threads", [&](const std::string& v) { return readUnsigned(v, http.threads, 1, 256); }},
        {"--now", [&](const std::string& v) { return (now = Clock::parseUtcTime(v)).has_value(); }},
    };
    return reader.read(argc, argv, error);
}

} // namespace glimbo::server

// Runs a benchmark's measurement as a whole process of its own (a fresh GL driver, memory counted
// from nothing) and gives back what it printed, its exit code and its peak resident memory.
#pragma once

#include "bench/support/Bunnies.h"

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace glimbo::bench {

struct ChildRun {
    int exitCode = -1;
    std::string output;   // its standard output
    long peakRssKb = 0;   // ru_maxrss
    double startedAt = 0; // seconds() just before it was started
};

// `args[0]` is the program.
inline ChildRun runChild(const std::vector<std::string>& args) {
    ChildRun run;
    int pipeFds[2];
    if (args.empty() || pipe(pipeFds) != 0) return run;
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    run.startedAt = seconds();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    struct rusage usage {};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.peakRssKb = usage.ru_maxrss;
    }
    return run;
}

} // namespace glimbo::bench

// glimbo-server as a real process on loopback, for the server's tests and the load benchmark: started
// with --listen 127.0.0.1:0, so the system picks a free port, which the server's "listening on" line
// tells. Its log is collected all along; every wait is bounded, and the destructor stops the process.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace glimbo::test {

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess() { stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts `program` with `arguments` and waits (at most 30 s) until it listens. False when it exits
    // or stays silent first; exitCode() and log() then tell why.
    bool start(const std::string& program, const std::vector<std::string>& arguments) {
        stop();
        pid_ = -1;
        exitCode_ = -1;
        port_ = 0;
        closed_ = false;
        log_.clear();
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
        std::vector<std::string> words{program, "--listen", "127.0.0.1:0"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL); // no server outlives a test that was killed
            dup2(pipeEnds[1], STDERR_FILENO);
            std::vector<char*> argv;
            for (std::string& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(pipeEnds[1]);
        if (pid_ < 0) {
            close(pipeEnds[0]);
            return false;
        }
        reader_ = std::thread([this, fd = pipeEnds[0]] { collect(fd); });

        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard lock(mutex_);
                if (port_ != 0) return true;
                if (closed_) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        wait();
        return false;
    }

    uint16_t port() const { return port_; }
    std::string log() const {
        std::lock_guard lock(mutex_);
        return log_;
    }
    // The exit status once the process has ended (128 + N after signal N), else -1.
    int exitCode() const { return exitCode_; }

    // SIGTERM, as a service manager stops it: the requests under way finish first.
    int stop() { return end(SIGTERM); }
    // SIGKILL: the process goes at once, whatever it was doing.
    int kill() { return end(SIGKILL); }

private:
    int end(int signal) {
        if (pid_ > 0 && exitCode_ < 0) ::kill(pid_, signal);
        return wait();
    }

    int wait() {
        if (pid_ > 0 && exitCode_ < 0) {
            int status = 0;
            // Bounded: a server that does not stop within 20 s is killed.
            for (int i = 0; i < 2000 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                ::kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (reader_.joinable()) reader_.join();
        return exitCode_;
    }

    void collect(int fd) {
        char buffer[4096];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) {
            std::lock_guard lock(mutex_);
            log_.append(buffer, static_cast<size_t>(got));
            if (port_ == 0) {
                const std::string marker = "listening on 127.0.0.1:";
                size_t at = log_.find(marker);
                if (at != std::string::npos && log_.find('\n', at) != std::string::npos)
                    port_ = static_cast<uint16_t>(std::atoi(log_.c_str() + at + marker.size()));
            }
        }
        close(fd);
        std::lock_guard lock(mutex_);
        closed_ = true;
    }

    pid_t pid_ = -1;
    int exitCode_ = -1;
    uint16_t port_ = 0;
    bool closed_ = false;
    mutable std::mutex mutex_;
    std::string log_;
    std::thread reader_;
};

} // namespace glimbo::test

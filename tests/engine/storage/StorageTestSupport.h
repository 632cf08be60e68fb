// What the storage tests share besides a temporary folder and a log capture: readable labels for
// parameterised cases, and a forked child that reports its progress.
#pragma once

#include "engine/base/Log.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace glimbo::test {

// Parameterised cases print through this, so the test names CTest shows stay short and plain.
inline void printLabel(std::string_view label, std::ostream* os) {
    static const char hex[] = "0123456789abcdef";
    std::string plain;
    for (char ch : label.substr(0, 40)) {
        auto byte = static_cast<unsigned char>(ch);
        if (std::isalnum(byte) || ch == '.' || ch == '-')
            plain += ch;
        else if (ch == '/')
            plain += '_';
        else
            plain += {'x', hex[byte >> 4], hex[byte & 15]};
    }
    *os << (plain.empty() ? "empty" : plain);
}

// A forked child that runs `work` and reports progress, one int at a time, through a pipe; the
// parent reads the reports and may kill it at any point. The child never returns into the tests.
class ReportingChild {
public:
    using Report = std::function<void(int)>;

    explicit ReportingChild(const std::function<int(const Report&)>& work) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            int out = fds[1];
            int code = work([out](int index) {
                if (::write(out, &index, sizeof index) != sizeof index) ::_exit(100);
            });
            ::_exit(code);
        }
        ::close(fds[1]);
        readEnd_ = fds[0];
    }
    ~ReportingChild() {
        if (pid_ > 0 && status_ < 0) {
            kill();
            wait();
        }
        if (readEnd_ >= 0) ::close(readEnd_);
    }
    ReportingChild(const ReportingChild&) = delete;
    ReportingChild& operator=(const ReportingChild&) = delete;

    bool started() const { return pid_ > 0 && readEnd_ >= 0; }
    // The next report, blocking; false once the child is gone and every report is read.
    bool next(int& index) { return ::read(readEnd_, &index, sizeof index) == sizeof index; }
    void kill() { ::kill(pid_, SIGKILL); }
    // The child's waitpid status.
    int wait() {
        int index;
        while (next(index)) {
        }
        if (status_ < 0 && ::waitpid(pid_, &status_, 0) != pid_) status_ = 0;
        return status_;
    }
    static bool wasKilled(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

private:
    pid_t pid_ = -1;
    int readEnd_ = -1;
    int status_ = -1;
};

// Plain reads and writes, independent of the code under test.
inline void putFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace glimbo::test

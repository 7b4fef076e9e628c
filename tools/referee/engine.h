// One brain as a child process: any command, run through /bin/sh -c in a process
// group of its own, so that a wrapper such as wine goes down with it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace referee {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

class Engine {
  public:
    struct Setup {
        std::string command;
        std::string lineEnd = "\r\n";
        Millis writeDelay{0}; // quiet time after a reply before the next line goes out
    };
    enum class Status { Line, Timeout, Closed };
    struct Read {
        Status status;
        std::string line; // without its line end
    };

    explicit Engine(Setup setup); // throws std::runtime_error when it cannot start
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // False once the brain no longer reads its input.
    bool send(std::string_view line);
    Read readLine(Clock::time_point deadline);
    // When the last line went out, after any quiet time.
    Clock::time_point lastWrite() const { return lastWrite_; }
    // END or a closed input tells the brain to go; stop gives it a moment, then kills
    // it and its group.
    void endInput(bool sendEnd);
    void stop(Millis grace);

  private:
    void waitForQuiet();
    Setup setup_;
    pid_t pid_ = -1;
    int in_ = -1;  // the brain's standard input
    int out_ = -1; // the brain's standard output
    std::string pending_;
    bool closed_ = false;
    Clock::time_point lastRead_{};
    Clock::time_point lastWrite_{};
};

} // namespace referee

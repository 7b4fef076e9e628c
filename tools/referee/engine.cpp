#include "engine.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace referee {
namespace {

// Close-on-exec, so that a brain started by another game's thread inherits neither
// end and the brain's end of file still comes when it exits.
void makePipe(int fds[2]) {
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Only async-signal-safe calls between fork and exec: other threads may hold locks.
[[noreturn]] void execChild(const char* command, int in, int out) {
    ::setpgid(0, 0);
    if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0) _exit(126);
    ::signal(SIGPIPE, SIG_DFL);
    const char* argv[] = {"/bin/sh", "-c", command, nullptr};
    ::execv("/bin/sh", const_cast<char* const*>(argv));
    _exit(127);
}

// Left unreaped, so that its process group id cannot pass to another process yet.
bool exited(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno == ECHILD;
    return info.si_pid == pid;
}

} // namespace

Engine::Engine(Setup setup) : setup_(std::move(setup)) {
    int toChild[2], fromChild[2];
    makePipe(toChild);
    try {
        makePipe(fromChild);
    } catch (...) {
        ::close(toChild[0]), ::close(toChild[1]);
        throw;
    }
    pid_ = ::fork();
    if (pid_ == 0) execChild(setup_.command.c_str(), toChild[0], fromChild[1]);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    if (pid_ < 0) {
        closeFd(in_), closeFd(out_);
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    // Set from both sides, so that a kill right after the fork finds the group.
    ::setpgid(pid_, pid_);
}

Engine::~Engine() {
    if (pid_ > 0) stop(Millis(0));
}

void Engine::waitForQuiet() {
    if (setup_.writeDelay.count() > 0) std::this_thread::sleep_until(lastRead_ + setup_.writeDelay);
}

bool Engine::send(std::string_view line) {
    if (in_ < 0) return false;
    waitForQuiet();
    lastWrite_ = Clock::now();
    std::string bytes = std::string(line) + setup_.lineEnd;
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(in_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

Engine::Read Engine::readLine(Clock::time_point deadline) {
    for (;;) {
        size_t lf = pending_.find('\n');
        if (lf != std::string::npos) {
            std::string line = pending_.substr(0, lf);
            pending_.erase(0, lf + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lastRead_ = Clock::now();
            return {Status::Line, line};
        }
        if (closed_) return {Status::Closed, ""};
        auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
        if (left <= 0) return {Status::Timeout, ""};
        pollfd p{out_, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR) closed_ = true;
        if (ready <= 0) continue;
        char buffer[4096];
        ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n > 0)
            pending_.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            closed_ = true;
    }
}

void Engine::endInput(bool sendEnd) {
    if (sendEnd) send("END");
    closeFd(in_);
}

void Engine::stop(Millis grace) {
    if (pid_ <= 0) return;
    auto until = Clock::now() + grace;
    bool gone = exited(pid_);
    while (!gone && Clock::now() < until) {
        std::this_thread::sleep_for(Millis(5));
        gone = exited(pid_);
    }
    // The group too: a shell or a wrapper may have left children behind.
    ::kill(-pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    closeFd(in_);
    closeFd(out_);
}

} // namespace referee

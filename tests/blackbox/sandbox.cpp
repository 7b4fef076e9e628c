/*
 * Copies the program and a brain library into a fresh temporary folder, runs the copy as a child
 * with its standard streams on pipes, and collects output and exit code. Sandbox owns the folder;
 * Process owns the child and the parent's pipe ends, with -1 marking a closed end or a child
 * already waited for. run feeds all the input and gathers everything in one poll loop, while
 * start, send, readLine and finish let a test talk to the child step by step. Environment settings
 * override the built-in paths.
 */
#include "sandbox.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace blackbox {
namespace {

std::string setting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as not set.
    return value && *value ? value : fallback;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Runs in the forked child and leaves by _exit on failure, so the test program's own cleanup is
// not run a second time there. Code 126 means a setup step failed, 127 that the program could not
// be executed.
[[noreturn]] void execChild(const std::vector<std::string>& argv, const fs::path& cwd,
                            const RunOptions& options) {
    if (::chdir(cwd.c_str()) != 0) _exit(126);
    if (options.fileSizeLimit >= 0) {
        rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                     static_cast<rlim_t>(options.fileSizeLimit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.unprivileged && ::geteuid() == 0) {
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(126);
    }
    // Opened after the change of user, so an unprivileged run needs its own right to this path.
    // Descriptor 1 then leaves the pipe, and Result.out stays empty.
    if (!options.stdoutPath.empty()) {
        int fd = ::open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, 1) < 0) _exit(126);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execvp needs a null pointer after the last argument.
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    _exit(127);
}

// Reads what one stream has; false once it is closed.
bool drain(int fd, std::string& into) {
    char buffer[65536];
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) into.append(buffer, static_cast<size_t>(got));
    // An interrupted read counts as still open; the caller simply polls again.
    return got > 0 || (got < 0 && errno == EINTR);
}

int waitExit(int pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A death by signal is told apart from ordinary small exit codes: SIGKILL, number 9, gives
    // 137.
    return 128 + WTERMSIG(status);
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    // With -1 stored, a second close does nothing and poll skips the entry.
    fd = -1;
}

} // namespace

std::string readFile(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, so calls gives no lines when there is
    // no log yet.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool emulated() {
    return !setting("VEXIL_EMULATOR", "").empty();
}

fs::path shippedBrain() {
    return setting("VEXIL_MIVO", VEXIL_SHIPPED_BRAIN);
}

Sandbox::Sandbox() : Sandbox(setting("VEXIL_BRAIN", VEXIL_DEFAULT_BRAIN)) {}

Sandbox::Sandbox(const fs::path& brain) {
    // Writing to a child that has gone then fails with an error instead of killing the whole test
    // program. The setting holds for the process and is inherited by the children.
    std::signal(SIGPIPE, SIG_IGN);
    std::string pattern = (fs::temp_directory_path() / "vexil-test-XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    // mkdtemp has replaced the X's in place, so pattern now holds the real folder name.
    dir_ = pattern;
    fs::path program = setting("VEXIL_EXE", VEXIL_DEFAULT_EXE);
    programName_ = program.filename().string();
    fs::copy_file(program, dir_ / programName_);
    brainName_ = brain.filename().string();
    fs::copy_file(brain, brainPath());
}

Sandbox::~Sandbox() {
    std::error_code ignored;
    // A test may have taken away write permission on the folder, which would stop the removal.
    // Errors are ignored because a destructor must not throw.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
}

fs::path Sandbox::programPath() const {
    return dir_ / programName_;
}

fs::path Sandbox::work(const std::string& workDir) const {
    if (workDir.empty()) return dir_;
    fs::create_directories(dir_ / workDir);
    return dir_ / workDir;
}

void Sandbox::script(std::string_view text, const std::string& workDir) {
    writeFile(work(workDir) / "recbrain.script", text);
}

std::vector<std::string> Sandbox::calls(const std::string& workDir) const {
    std::istringstream in(readFile(work(workDir) / "recbrain.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void Sandbox::clearCalls(const std::string& workDir) const {
    std::error_code ignored;
    fs::remove(work(workDir) / "recbrain.log", ignored);
}

bool Sandbox::hasDna() const {
    return fs::exists(dnaPath());
}
std::string Sandbox::dna() const {
    return readFile(dnaPath());
}
void Sandbox::writeDna(std::string_view bytes) const {
    writeFile(dnaPath(), bytes);
}

void Sandbox::shareWithEveryone() const {
    fs::permissions(dir_, fs::perms::all);
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
        // Folders need write and search rights for the other user; files only gain read, and their
        // remaining bits, such as execute, stay.
        if (entry.is_directory())
            fs::permissions(entry.path(), fs::perms::all);
        else
            fs::permissions(entry.path(), fs::perms::others_read, fs::perm_options::add);
    }
}

Process Sandbox::start(const RunOptions& options) {
    // The emulator's words come first, then the program and its arguments. With no emulator the
    // list starts empty and the program itself is argv[0]. Words split at white space, without
    // quoting.
    std::vector<std::string> argv = words(setting("VEXIL_EMULATOR", ""));
    argv.push_back(programPath().string());
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    fs::path cwd = work(options.workDir);
    int in[2], out[2], err[2];
    // O_CLOEXEC keeps these ends out of other programs started later; the copies dup2 makes on 0,
    // 1 and 2 do not carry the flag.
    check(::pipe2(in, O_CLOEXEC) == 0 && ::pipe2(out, O_CLOEXEC) == 0 &&
              ::pipe2(err, O_CLOEXEC) == 0,
          "pipe");
    int pid = ::fork();
    check(pid >= 0, "fork");
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        execChild(argv, cwd, options);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The child's ends are closed here by now. A write end kept open in this process would stop
    // out and err from ever reporting their end.
    return Process(pid, in[1], out[0], err[0]);
}

Result Sandbox::run(std::string_view input, const RunOptions& options) {
    Process p = start(options);
    size_t sent = 0;
    Result result;
    auto deadline = std::chrono::steady_clock::now() + options.timeout;
    while (p.out_ >= 0 || p.err_ >= 0) {
        // Closing once everything is sent gives the program its end of input; with empty input
        // this happens on the first pass.
        if (p.in_ >= 0 && sent == input.size()) p.closeInput();
        pollfd fds[3] = {{p.out_, POLLIN, 0}, {p.err_, POLLIN, 0}, {p.in_, POLLOUT, 0}};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(fds, 3, static_cast<int>(left.count())) == 0) {
            ::kill(p.pid_, SIGKILL);
            result.timedOut = true;
            break;
        }
        // A hang-up also sets revents, so what is left in the pipe is read first and the end
        // closed when read returns 0.
        if (fds[0].revents && !drain(p.out_, result.out)) closeFd(p.out_);
        if (fds[1].revents && !drain(p.err_, result.err)) closeFd(p.err_);
        if (fds[2].revents & POLLOUT) {
            ssize_t put =
                ::write(p.in_, input.data() + sent, std::min<size_t>(65536, input.size() - sent));
            if (put > 0)
                sent += static_cast<size_t>(put);
            else
                p.closeInput(); // the program stopped reading
        } else if (fds[2].revents) {
            p.closeInput();
        }
    }
    result.exitCode = waitExit(p.pid_);
    // The child has been reaped, and its number may be reused, so the destructor must not signal
    // it.
    p.pid_ = -1;
    return result;
}

Process::Process(Process&& other) noexcept
    : pid_(other.pid_), in_(other.in_), out_(other.out_), err_(other.err_),
      pending_(std::move(other.pending_)) {
    // Leaves the moved-from object with nothing to close or kill.
    other.pid_ = other.in_ = other.out_ = other.err_ = -1;
}

Process::~Process() {
    closeFd(in_);
    closeFd(out_);
    closeFd(err_);
    // Still positive only when finish has not waited for the child; killing and waiting here
    // leaves no zombie behind.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitExit(pid_);
    }
}

void Process::send(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t put = ::write(in_, bytes.data(), bytes.size());
        // A program that stopped reading is no error here; the rest of the bytes is dropped.
        if (put <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(put));
    }
}

void Process::closeInput() {
    closeFd(in_);
}
void Process::closeOutput() {
    closeFd(out_);
}

std::string Process::readLine(std::chrono::milliseconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        size_t lf = pending_.find('\n');
        if (lf != std::string::npos) {
            // Bytes after the LF wait for the next call: "OK\r\nMESS" returns "OK\r\n" and keeps
            // "MESS".
            std::string line = pending_.substr(0, lf + 1);
            pending_.erase(0, lf + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fd{out_, POLLIN, 0};
        // A timeout and a closed stream both return an empty string; a partial line stays in
        // pending_, where finish picks it up.
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return "";
        if (!drain(out_, pending_)) return "";
    }
}

Result Process::finish(std::chrono::seconds wait) {
    closeInput();
    Result result;
    // Starts with what readLine had taken from the pipe but not handed out, so no output is lost.
    result.out = std::move(pending_);
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (out_ >= 0 || err_ >= 0) {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(fds, 2, static_cast<int>(left.count())) == 0) {
            ::kill(pid_, SIGKILL);
            result.timedOut = true;
            break;
        }
        if (fds[0].revents && !drain(out_, result.out)) closeFd(out_);
        if (fds[1].revents && !drain(err_, result.err)) closeFd(err_);
    }
    result.exitCode = waitExit(pid_);
    pid_ = -1;
    return result;
}

} // namespace blackbox

// Runs the real program as a manager would: copied into a fresh folder beside the
// recording brain, bytes in over a pipe, bytes out, exit code, brain calls and the
// learned-data file read back. VEXIL_EXE, VEXIL_BRAIN, VEXIL_MIVO (the brain we ship) and
// VEXIL_EMULATOR (a command to run the program under, such as wine) point it at
// another build.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace blackbox {

struct RunOptions {
    std::vector<std::string> args;
    std::string stdoutPath;    // a file instead of the pipe, such as /dev/full
    std::string workDir;       // below the sandbox; the sandbox itself when empty
    long fileSizeLimit = -1;   // bytes a file may grow to, when not negative
    bool unprivileged = false; // as nobody, when the tests run as root
    std::chrono::seconds timeout{60};
};

struct Result {
    std::string out;
    std::string err;
    int exitCode = -1;
    bool timedOut = false;
};

class Process;

class Sandbox {
  public:
    Sandbox();
    // Beside another brain library than the recording one.
    explicit Sandbox(const std::filesystem::path& brain);
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path programPath() const;
    std::filesystem::path brainPath() const { return dir_ / brainName_; }
    std::filesystem::path dnaPath() const { return dir_ / "vexil.dna"; }

    // The recording brain's answers, a line per export: "name value value ...".
    void script(std::string_view text, const std::string& workDir = "");
    Result run(std::string_view input, const RunOptions& options = {});
    Process start(const RunOptions& options = {});

    // The brain's calls, one line each, from the given working folder.
    std::vector<std::string> calls(const std::string& workDir = "") const;
    void clearCalls(const std::string& workDir = "") const;
    bool hasDna() const;
    std::string dna() const;
    void writeDna(std::string_view bytes) const;
    // Open for an unprivileged run: the folder writable, the files readable, by anyone.
    void shareWithEveryone() const;

  private:
    std::filesystem::path work(const std::string& workDir) const;
    std::filesystem::path dir_;
    std::string programName_;
    std::string brainName_;
};

// A program running under the test's control, for exchanges line by line.
class Process {
  public:
    Process(Process&& other) noexcept;
    ~Process();
    void send(std::string_view bytes);
    // Up to and including the next LF; empty when none comes in time.
    std::string readLine(std::chrono::milliseconds wait = std::chrono::seconds(20));
    // Whatever is left on standard output, then the exit code.
    Result finish(std::chrono::seconds wait = std::chrono::seconds(60));
    void closeInput();
    void closeOutput();
    int pid() const { return pid_; }

  private:
    friend class Sandbox;
    Process(int pid, int in, int out, int err) : pid_(pid), in_(in), out_(out), err_(err) {}
    int pid_ = -1, in_ = -1, out_ = -1, err_ = -1;
    std::string pending_;
};

// Whether the program runs under an emulator (VEXIL_EMULATOR).
bool emulated();

// The brain library we ship, for tests that need a brain that plays.
std::filesystem::path shippedBrain();

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace blackbox

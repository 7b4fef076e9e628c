// The little the program needs from the operating system: its own path, the
// protocol streams and plain file access. Every failure here is thrown as an
// input/output Failure carrying the code of the report's message table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexil::platform {

// Raw byte streams: no newline translation, and a closed pipe is an error, not a signal.
void prepareStdio();

// Reads what is there, up to n bytes; 0 at the end of input.
size_t readInput(char* buffer, size_t n);
// Writes all n bytes with one call.
void writeOutput(const char* buffer, size_t n);

std::string executablePath();
// The characters after the last of which a path's file name begins.
std::string_view pathSeparators();

// A stable position in the program's code, for the failure report.
uint32_t codeAddress();

// The export of that name of the brain library the program is bound to, looked up
// now; nullptr when the library has none.
void* brainExport(const char* name);

class File {
  public:
    // For appending records: read and write, created when missing.
    static File openForUpdate(const std::string& path);
    // For replaying: read only; nothing when the path is no readable regular file.
    static std::optional<File> openForReading(const std::string& path);

    File(File&& other) noexcept;
    File& operator=(File&&) = delete;
    ~File();

    // Held until close; other processes of ours wait for it.
    void lockExclusive();
    void lockShared();

    uint64_t size();
    // Fills the buffer; fewer bytes only at the end of the file.
    size_t read(char* buffer, size_t n);
    // All n bytes in one write, or a failure (a short write is "Disk full").
    void writeAt(uint64_t offset, const char* buffer, size_t n);
    void truncate(uint64_t size);
    // Best effort, for undoing a failed write on the way out.
    void truncateQuietly(uint64_t size) noexcept;
    void sync();
    void close();

  private:
    explicit File(intptr_t handle) : handle_(handle) {}
    intptr_t handle_;
};

} // namespace vexil::platform

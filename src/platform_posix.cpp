/*
 * Implements the platform functions with POSIX and Linux calls. A failing call leaves its cause in
 * errno, which failSystem translates through reportCode and throws as a Failure by way of
 * failInOut; opening for reading and the library lookup answer with an empty result instead.
 * Reads, writes and locks are repeated when a signal interrupts them. A File owns one descriptor,
 * and -1 marks it as moved from or closed.
 */
#include "brain.h"
#include "failure.h"
#include "platform.h"

#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexil::platform {
namespace {

// The report's codes where the system's error means the same; any other errno
// is reported under its own number.
int reportCode(int error) {
    switch (error) {
    case ENOENT: return 2;
    case ENAMETOOLONG:
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 5;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    default: return error;
    }
}

// Must directly follow the failed call, since another call in between may change errno.
[[noreturn]] void failSystem() {
    failInOut(reportCode(errno));
}

int fd(intptr_t handle) {
    return static_cast<int>(handle);
}

} // namespace

// With the signals ignored, write returns EPIPE for a closed pipe and EFBIG past the file size
// limit, instead of the process being killed.
void prepareStdio() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

size_t readInput(char* buffer, size_t n) {
    for (;;) {
        ssize_t got = ::read(0, buffer, n);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) failSystem();
    }
}

void writeOutput(const char* buffer, size_t n) {
    while (n > 0) {
        ssize_t put = ::write(1, buffer, n);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) failSystem();
        // Without this a write that takes nothing would repeat forever.
        if (put == 0) failInOut(kDiskFull);
        buffer += put;
        n -= static_cast<size_t>(put);
    }
}

std::string executablePath() {
    std::string path(4096, '\0');
    ssize_t len = ::readlink("/proc/self/exe", path.data(), path.size());
    if (len < 0) failSystem();
    // readlink adds no NUL and returns the length, so the buffer is cut to it.
    path.resize(static_cast<size_t>(len));
    return path;
}

std::string_view pathSeparators() {
    return "/";
}

uint32_t codeAddress() {
    Dl_info info{};
    auto self = reinterpret_cast<void*>(&codeAddress);
    if (::dladdr(self, &info) == 0) return 0;
    // Counted from the library's or program's load base, so the number doesn't change when the
    // system loads it elsewhere.
    auto offset = reinterpret_cast<uintptr_t>(self) - reinterpret_cast<uintptr_t>(info.dli_fbase);
    return static_cast<uint32_t>(offset);
}

void* brainExport(const char* name) {
    // The library that holds one of the bound exports, so that no other can answer.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&dejtah), &info) == 0 || info.dli_fname == nullptr)
        return nullptr;
    // RTLD_NOLOAD yields a handle only to a library already in the process and never brings in a
    // second one.
    void* library = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return nullptr;
    void* found = ::dlsym(library, name);
    ::dlclose(library); // only the reference taken just now
    return found;
}

File File::openForUpdate(const std::string& path) {
    int h = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (h < 0) failSystem();
    return File(h);
}

std::optional<File> File::openForReading(const std::string& path) {
    // Without blocking, so that a FIFO in the file's place cannot hold the open up;
    // only a regular file is read, and on one the flag changes nothing.
    int h = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (h < 0) return std::nullopt;
    // Asks about the open descriptor, not the path, so the file checked is the file read.
    struct stat st {};
    if (::fstat(h, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(h);
        return std::nullopt;
    }
    return File(h);
}

// Clearing the source keeps its destructor from closing the descriptor now owned here.
File::File(File&& other) noexcept : handle_(other.handle_) {
    other.handle_ = -1;
}

// Closing also drops the flock, so an exception on the way releases the lock.
File::~File() {
    if (handle_ >= 0) ::close(fd(handle_));
}

void File::lockExclusive() {
    while (::flock(fd(handle_), LOCK_EX) != 0)
        if (errno != EINTR) failSystem();
}

void File::lockShared() {
    while (::flock(fd(handle_), LOCK_SH) != 0)
        if (errno != EINTR) failSystem();
}

uint64_t File::size() {
    struct stat st {};
    if (::fstat(fd(handle_), &st) != 0) failSystem();
    return static_cast<uint64_t>(st.st_size);
}

// One call may return less than asked, so it goes on until n bytes or the end; loadDNA takes a
// short count as the end of the file.
size_t File::read(char* buffer, size_t n) {
    size_t total = 0;
    while (total < n) {
        ssize_t got = ::read(fd(handle_), buffer + total, n - total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failSystem();
        if (got == 0) break;
        total += static_cast<size_t>(got);
    }
    return total;
}

// A short write isn't continued: 10 of 25 bytes fails as "Disk full", and saveDNA then cuts the
// piece off.
void File::writeAt(uint64_t offset, const char* buffer, size_t n) {
    ssize_t put;
    do put = ::pwrite(fd(handle_), buffer, n, static_cast<off_t>(offset));
    while (put < 0 && errno == EINTR);
    if (put < 0) failSystem();
    if (static_cast<size_t>(put) != n) failInOut(kDiskFull);
}

void File::truncate(uint64_t length) {
    if (::ftruncate(fd(handle_), static_cast<off_t>(length)) != 0) failSystem();
}

void File::truncateQuietly(uint64_t length) noexcept {
    [[maybe_unused]] int ignored = ::ftruncate(fd(handle_), static_cast<off_t>(length));
}

void File::sync() {
    // EINVAL means the file can't be synced at all, which is accepted.
    if (::fdatasync(fd(handle_)) != 0 && errno != EINVAL) failSystem();
}

// The handle is cleared first, so that if this throws, the destructor doesn't close a number the
// system may have given out again.
void File::close() {
    int h = fd(handle_);
    handle_ = -1;
    if (::close(h) != 0 && errno != EINTR) failSystem();
}

} // namespace vexil::platform

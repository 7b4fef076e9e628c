#include "brain.h"
#include "failure.h"
#include "platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace vexil::platform {
namespace {

// The report's table numbers errors as this system does; only a full disk, however
// the system words it, is the table's own code.
int reportCode(DWORD error) {
    switch (error) {
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case ERROR_FILE_TOO_LARGE: return kDiskFull;
    default: return static_cast<int>(error);
    }
}

[[noreturn]] void failSystem() {
    failInOut(reportCode(::GetLastError()));
}

HANDLE win(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// One call moves at most this much, so a size always fits the call's DWORD.
constexpr size_t kMaxTransfer = size_t{1} << 30;

DWORD transferSize(size_t n) {
    return static_cast<DWORD>(n < kMaxTransfer ? n : kMaxTransfer);
}

// Byte-range locks on Windows are mandatory, so the lock sits on one byte far past
// any real data: it orders our processes and never blocks reading the records.
OVERLAPPED lockRange() {
    OVERLAPPED at{};
    at.OffsetHigh = 0x40000000; // 2^62
    return at;
}

void lock(intptr_t handle, DWORD flags) {
    OVERLAPPED at = lockRange();
    if (!::LockFileEx(win(handle), flags, 0, 1, 0, &at)) failSystem();
}

void unlockQuietly(intptr_t handle) noexcept {
    OVERLAPPED at = lockRange();
    ::UnlockFileEx(win(handle), 0, 1, 0, &at); // not locked is no error here
}

bool setEnd(intptr_t handle, uint64_t length) noexcept {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return ::SetFileInformationByHandle(win(handle), FileEndOfFileInfo, &end, sizeof end);
}

constexpr intptr_t kClosed = -1; // INVALID_HANDLE_VALUE

} // namespace

void prepareStdio() {
    // No dialog box for a missing drive or a crash: a manager has no one to click it.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    // The runtime's text mode would double the CR of every CR LF and stop at Ctrl-Z.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

size_t readInput(char* buffer, size_t n) {
    DWORD got = 0;
    if (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, transferSize(n), &got, nullptr))
        return got;
    // The writer closing its end of the pipe is the end of input.
    if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
    failSystem();
}

void writeOutput(const char* buffer, size_t n) {
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    while (n > 0) {
        DWORD put = 0;
        if (!::WriteFile(out, buffer, transferSize(n), &put, nullptr)) failSystem();
        if (put == 0) failInOut(kDiskFull);
        buffer += put;
        n -= put;
    }
}

std::string executablePath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        DWORD len = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (len == 0) failSystem();
        if (len < path.size()) {
            path.resize(len);
            return path;
        }
        // Cut short: the path is longer than the room given.
        if (path.size() >= 32768) failSystem();
        path.resize(path.size() * 2);
    }
}

std::string_view pathSeparators() {
    return "\\:";
}

uint32_t codeAddress() {
    HMODULE self = nullptr;
    auto here = reinterpret_cast<LPCSTR>(&codeAddress);
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              here, &self))
        return 0;
    auto offset = reinterpret_cast<uintptr_t>(here) - reinterpret_cast<uintptr_t>(self);
    return static_cast<uint32_t>(offset);
}

void* brainExport(const char* name) {
    // The library that holds one of the bound exports, so that no other can answer.
    HMODULE library = nullptr;
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCSTR>(&dejtah), &library))
        return nullptr;
    return reinterpret_cast<void*>(::GetProcAddress(library, name));
}

File File::openForUpdate(const std::string& path) {
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) failSystem();
    return File(reinterpret_cast<intptr_t>(h));
}

std::optional<File> File::openForReading(const std::string& path) {
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        return std::nullopt;
    }
    return File(reinterpret_cast<intptr_t>(h));
}

File::File(File&& other) noexcept : handle_(other.handle_) {
    other.handle_ = kClosed;
}

File::~File() {
    if (handle_ == kClosed) return;
    unlockQuietly(handle_);
    ::CloseHandle(win(handle_));
}

void File::lockExclusive() {
    lock(handle_, LOCKFILE_EXCLUSIVE_LOCK);
}

void File::lockShared() {
    lock(handle_, 0);
}

uint64_t File::size() {
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(win(handle_), &length)) failSystem();
    return static_cast<uint64_t>(length.QuadPart);
}

size_t File::read(char* buffer, size_t n) {
    size_t total = 0;
    while (total < n) {
        DWORD got = 0;
        if (!::ReadFile(win(handle_), buffer + total, transferSize(n - total), &got, nullptr))
            failSystem();
        if (got == 0) break;
        total += got;
    }
    return total;
}

void File::writeAt(uint64_t offset, const char* buffer, size_t n) {
    if (n > kMaxTransfer) failInOut(kDiskFull);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD put = 0;
    if (!::WriteFile(win(handle_), buffer, static_cast<DWORD>(n), &put, &at)) failSystem();
    if (put != n) failInOut(kDiskFull);
}

void File::truncate(uint64_t length) {
    if (!setEnd(handle_, length)) failSystem();
}

void File::truncateQuietly(uint64_t length) noexcept {
    setEnd(handle_, length);
}

void File::sync() {
    if (!::FlushFileBuffers(win(handle_)) && ::GetLastError() != ERROR_INVALID_FUNCTION)
        failSystem();
}

void File::close() {
    intptr_t h = handle_;
    handle_ = kClosed;
    unlockQuietly(h);
    if (!::CloseHandle(win(h))) failSystem();
}

} // namespace vexil::platform

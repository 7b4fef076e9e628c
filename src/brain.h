// The brain library's exports. The front end binds the 25 of the list at load time;
// any library that exports them in the C calling convention can stand in for ours.
// The declarations below, the stand-in brains and the export checks are all made
// from the one list, MIVO_EXPORTS.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#if defined(MIVO_BUILD)
#define MIVO_API __declspec(dllexport)
#else
#define MIVO_API __declspec(dllimport)
#endif
#else
#define MIVO_API __attribute__((visibility("default")))
#endif

// X(result, name, parameters, arguments) for every export, in this order.
#define MIVO_EXPORTS(X)                                                                            \
    /* Board and play. A field number counts the points of the bordered board row by row. */       \
    X(void, bersr, (uint16_t dimension), (dimension))                                              \
    X(void, deska, (), ())                                                                         \
    X(void, hrejX, (uint16_t field), (field))                                                      \
    X(void, hrejO, (uint16_t field), (field))                                                      \
    X(uint16_t, dejtah, (), ())                                                                    \
    X(void, restart, (), ())                                                                       \
    X(void, bermaxpam, (int32_t bytes), (bytes))                                                   \
    X(void, bercashra, (int32_t ms), (ms))                                                         \
    X(void, bercastah, (int32_t ms), (ms))                                                         \
    X(void, bercaszby, (int32_t ms), (ms))                                                         \
    /* Learned data: a table of entries addressed by a 32-bit index. */                            \
    X(uint8_t, dejOFF, (), ())                                                                     \
    X(void, berOFF, (uint8_t flag), (flag))                                                        \
    X(int32_t, dejhidx0, (), ())                                                                   \
    X(void, berhidx0, (int32_t index), (index))                                                    \
    X(void, clearDNA, (), ())                                                                      \
    X(int64_t, dejkey, (int32_t index), (index))                                                   \
    X(void, berkey, (int32_t index, int64_t key), (index, key))                                    \
    X(uint16_t, dejhod, (int32_t index), (index))                                                  \
    X(void, berhod, (int32_t index, uint16_t hod), (index, hod))                                   \
    X(uint16_t, dejkam, (int32_t index), (index))                                                  \
    X(void, berkam, (int32_t index, uint16_t kam), (index, kam))                                   \
    X(int64_t, dejw, (int32_t index), (index))                                                     \
    X(void, berw, (int32_t index, int64_t w), (index, w))                                          \
    X(uint8_t, dejfg, (int32_t index), (index))                                                    \
    X(void, berfg, (int32_t index, uint8_t fg), (index, fg))

#define MIVO_DECLARE_EXPORT(result, name, parameters, arguments) MIVO_API result name parameters;
// For a brain's own source: the address of every export, so that a brain leaving
// one out fails to link.
#define MIVO_EXPORT_ADDRESS(result, name, parameters, arguments)                                   \
    reinterpret_cast<const void*>(&name),
#define MIVO_EXPORT_NAME(result, name, parameters, arguments) #name,

extern "C" {
MIVO_EXPORTS(MIVO_DECLARE_EXPORT)

// Not one of the list: the front end looks it up at run time, and a brain without
// it binds all the same. Fills text with a NUL-terminated line about the last
// search, size bytes at most with the NUL; returns the line's length, 0 when there
// is nothing to say.
MIVO_API int dejinfo(char* text, int size);
}

namespace brain {

inline constexpr const char* kExportNames[] = {MIVO_EXPORTS(MIVO_EXPORT_NAME)};
inline constexpr size_t kExportCount = sizeof kExportNames / sizeof kExportNames[0];
static_assert(kExportCount == 25, "the front end binds 25 exports");

// The export looked up at run time, and its type.
inline constexpr const char* kInfoExport = "dejinfo";
using InfoFunction = int (*)(char* text, int size);

} // namespace brain

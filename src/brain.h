// The brain library's exports. The front end binds them at load time; any library
// that exports these 25 names in the C calling convention can stand in for ours.
#pragma once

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

extern "C" {

// Board and play. A field number counts the points of the bordered board row by row.
MIVO_API void bersr(uint16_t dimension);
MIVO_API void deska();
MIVO_API void hrejX(uint16_t field);
MIVO_API void hrejO(uint16_t field);
MIVO_API uint16_t dejtah();
MIVO_API void restart();
MIVO_API void bermaxpam(int32_t bytes);
MIVO_API void bercashra(int32_t ms);
MIVO_API void bercastah(int32_t ms);
MIVO_API void bercaszby(int32_t ms);

// Learned data: a table of entries addressed by a 32-bit index.
MIVO_API uint8_t dejOFF();
MIVO_API void berOFF(uint8_t flag);
MIVO_API int32_t dejhidx0();
MIVO_API void berhidx0(int32_t index);
MIVO_API void clearDNA();
MIVO_API int64_t dejkey(int32_t index);
MIVO_API void berkey(int32_t index, int64_t key);
MIVO_API uint16_t dejhod(int32_t index);
MIVO_API void berhod(int32_t index, uint16_t hod);
MIVO_API uint16_t dejkam(int32_t index);
MIVO_API void berkam(int32_t index, uint16_t kam);
MIVO_API int64_t dejw(int32_t index);
MIVO_API void berw(int32_t index, int64_t w);
MIVO_API uint8_t dejfg(int32_t index);
MIVO_API void berfg(int32_t index, uint8_t fg);
}

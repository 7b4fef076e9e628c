// A brain that does nothing, so the benchmarks measure the program around it.
#include "brain.h"

extern "C" {

void bersr(uint16_t) {}
void deska() {}
void hrejX(uint16_t) {}
void hrejO(uint16_t) {}
uint16_t dejtah() { return 24; }
void restart() {}
void bermaxpam(int32_t) {}
void bercashra(int32_t) {}
void bercastah(int32_t) {}
void bercaszby(int32_t) {}
uint8_t dejOFF() { return 0; }
void berOFF(uint8_t) {}
int32_t dejhidx0() { return -1; }
void berhidx0(int32_t) {}
void clearDNA() {}
int64_t dejkey(int32_t) { return 0; }
void berkey(int32_t, int64_t) {}
uint16_t dejhod(int32_t) { return 0; }
void berhod(int32_t, uint16_t) {}
uint16_t dejkam(int32_t) { return 0; }
void berkam(int32_t, uint16_t) {}
int64_t dejw(int32_t) { return 0; }
void berw(int32_t, int64_t) {}
uint8_t dejfg(int32_t) { return 0; }
void berfg(int32_t, uint8_t) {}
}

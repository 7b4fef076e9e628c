/*
 * Answers the brain's exports from one shared State, which a fuzz target fills in beforehand and
 * inspects afterwards. In a replay, berkey opens a partial record, the other setters fill it in
 * and berfg appends it to the replayed list, so berkey has to come first and berfg last. The
 * record getters ignore their index and read the single entry.
 */
#include "fake_brain.h"

#include "brain.h"

#include <algorithm>
#include <cstring>

namespace fakebrain {

State& state() {
    static State s;
    return s;
}

// Assigns over the same object, so references taken from state() earlier stay valid and see the
// defaults.
void reset() {
    state() = State{};
}

} // namespace fakebrain

namespace {

using fakebrain::state;

// Only ever raises the flag; clearDNA leaves it up, and reset() lowers it.
void sameIndex(int32_t index) {
    if (index != state().partial.index) state().indexChanged = true;
}

} // namespace

extern "C" {

void bersr(uint16_t dimension) {
    state().dimension = dimension;
}
void deska() {
    state().stones = 0;
}
void hrejX(uint16_t field) {
    ++state().stones;
    state().pending = field; // a game under way leaves something to learn
}
void hrejO(uint16_t) {
    ++state().stones;
}
uint16_t dejtah() {
    uint16_t move = state().nextMove;
    // The cast wraps the sum to 16 bits: 65535 with a step of 1 goes on to 0.
    state().nextMove = static_cast<uint16_t>(move + state().moveStep);
    return move;
}
void restart() {
    state().stones = 0;
}
void bermaxpam(int32_t) {}
void bercashra(int32_t) {}
void bercastah(int32_t) {}
void bercaszby(int32_t) {}

uint8_t dejOFF() {
    return state().off;
}
void berOFF(uint8_t flag) {
    state().off = flag;
}
int32_t dejhidx0() {
    return state().pending;
}
void berhidx0(int32_t index) {
    state().pending = index;
}
void clearDNA() {
    ++state().clears;
    state().replayed.clear();
}

int64_t dejkey(int32_t) {
    return state().entry.key;
}
uint16_t dejhod(int32_t) {
    return state().entry.hod;
}
uint16_t dejkam(int32_t) {
    return state().entry.kam;
}
int64_t dejw(int32_t) {
    return state().entry.w;
}
uint8_t dejfg(int32_t) {
    return state().entry.fg;
}

// The replay hands each record over field by field, all under one index; berfg
// closes it.
void berkey(int32_t index, int64_t key) {
    // Replaces the whole record, so no field of the previous one carries over.
    state().partial = {index, key};
}
void berhod(int32_t index, uint16_t hod) {
    sameIndex(index);
    state().partial.hod = hod;
}
void berkam(int32_t index, uint16_t kam) {
    sameIndex(index);
    state().partial.kam = kam;
}
void berw(int32_t index, int64_t w) {
    sameIndex(index);
    state().partial.w = w;
}
void berfg(int32_t index, uint8_t fg) {
    sameIndex(index);
    state().partial.fg = fg;
    state().replayed.push_back(state().partial);
}

// As careless as a brain may be within its buffer: any bytes, any length claimed.
int dejinfo(char* text, int size) {
    const std::string& info = state().info;
    // Writes no terminator, and size must not be negative, as the cast would make it huge.
    std::memcpy(text, info.data(), std::min(info.size(), static_cast<size_t>(size)));
    return state().infoLength;
}
}

namespace fakebrain {

const void* const kExports[] = {MIVO_EXPORTS(MIVO_EXPORT_ADDRESS)};

} // namespace fakebrain

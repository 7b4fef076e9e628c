// A minimal brain: keeps the board and a table of learned entries, and plays the
// first empty point nearest the centre. The search engine replaces the inside.
#include "brain.h"

#include <cstdlib>
#include <map>
#include <vector>

namespace {

struct Entry {
    int64_t key = 0;
    uint16_t hod = 0;
    uint16_t kam = 0;
    int64_t w = 0;
    uint8_t fg = 0;
};

int dim = 0;
std::vector<uint8_t> cells;
std::map<int32_t, Entry> table;
bool learnedLoaded = false;
int32_t pending = -1;

// A field is row * dim + column, and the outer ring is border: with dim 7, field 8 is row 1,
// column 1 and inside, field 6 is in row 0 and not.
bool inside(int field) {
    int r = field / dim, c = field % dim;
    return dim > 0 && field >= 0 && field < dim * dim && r > 0 && c > 0 && r < dim - 1 &&
           c < dim - 1;
}

// A border or occupied field is ignored without notice.
void place(uint16_t field, uint8_t who) {
    if (inside(field) && cells[field] == 0) cells[field] = who;
}

} // namespace

extern "C" {

// The dimension counts the border ring, so 7 leaves 5 x 5 playable points. The learned entries
// outlive a new board.
void bersr(uint16_t dimension) {
    dim = dimension >= 7 && dimension <= 22 ? dimension : 0;
    cells.assign(static_cast<size_t>(dim * dim), 0);
}
void deska() {
    cells.assign(static_cast<size_t>(dim * dim), 0);
}
void restart() {
    deska();
}
void hrejX(uint16_t field) {
    place(field, 2);
}
void hrejO(uint16_t field) {
    place(field, 1);
}

// Distance is rows plus columns, and the strict comparison gives ties to the lowest field: with
// dim 7 and 24 taken, 17 wins over 23, 25 and 31. With no empty point the answer is 0, a border
// corner.
uint16_t dejtah() {
    int best = 0, bestDist = 1 << 30, mid = dim / 2;
    for (int f = 0; f < dim * dim; ++f) {
        if (!inside(f) || cells[static_cast<size_t>(f)] != 0) continue;
        int d = std::abs(f / dim - mid) + std::abs(f % dim - mid);
        if (d < bestDist) best = f, bestDist = d;
    }
    return static_cast<uint16_t>(best);
}

void bermaxpam(int32_t) {}
void bercashra(int32_t) {}
void bercastah(int32_t) {}
void bercaszby(int32_t) {}

// The flag is inverted: 1 until berOFF(0) is called.
uint8_t dejOFF() {
    return learnedLoaded ? 0 : 1;
}
void berOFF(uint8_t flag) {
    learnedLoaded = flag == 0;
}
int32_t dejhidx0() {
    return pending;
}
void berhidx0(int32_t index) {
    pending = index;
}
void clearDNA() {
    table.clear();
}

// operator[] adds a zeroed entry for an unknown index, so even a read can grow the table.
int64_t dejkey(int32_t index) {
    return table[index].key;
}
void berkey(int32_t index, int64_t key) {
    table[index].key = key;
}
uint16_t dejhod(int32_t index) {
    return table[index].hod;
}
void berhod(int32_t index, uint16_t hod) {
    table[index].hod = hod;
}
uint16_t dejkam(int32_t index) {
    return table[index].kam;
}
void berkam(int32_t index, uint16_t kam) {
    table[index].kam = kam;
}
int64_t dejw(int32_t index) {
    return table[index].w;
}
void berw(int32_t index, int64_t w) {
    table[index].w = w;
}
uint8_t dejfg(int32_t index) {
    return table[index].fg;
}
void berfg(int32_t index, uint8_t fg) {
    table[index].fg = fg;
}
}

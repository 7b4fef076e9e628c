// The brain's engine under any sequence of what the exports pass on to it: any
// dimension, stones anywhere, learned entries of any value under any index, new
// games, and moves asked for under a node budget so that a finding replays. Each
// stone must land exactly when its point is on the board and empty, and each move
// must be an empty point of the board while there is one.
#include "engine.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct Bytes {
    const uint8_t* at;
    size_t left;
    uint8_t next() {
        if (left == 0) return 0;
        --left;
        return *at++;
    }
    template <typename T> T take() {
        uint64_t v = 0;
        for (size_t i = 0; i < sizeof(T); ++i) v |= uint64_t{next()} << (8 * i);
        return static_cast<T>(v);
    }
};

bool onBoard(const mivo::Engine& e, int x, int y) {
    return e.hasBoard() && x >= 0 && y >= 0 && x < e.size() && y < e.size();
}

void place(mivo::Engine& e, Bytes& in, bool own) {
    int x = in.next() % 24 - 2, y = in.next() % 24 - 2;
    bool free = onBoard(e, x, y) && e.board().empty(mivo::pointIndex(x, y));
    if (e.place(x, y, own) != free) std::abort();
}

void choose(mivo::Engine& e, Bytes& in) {
    mivo::Limits limits;
    limits.maxNodes = 16 + uint64_t{in.next()} * 2;
    limits.maxDepth = 1 + in.next() % 8;
    mivo::Choice c = e.choose(limits);
    bool room = e.hasBoard() && !e.board().full();
    if (!room) {
        if (c.x != -1) std::abort();
        return;
    }
    if (!onBoard(e, c.x, c.y) || !e.board().empty(mivo::pointIndex(c.x, c.y))) std::abort();
}

void learn(mivo::Engine& e, Bytes& in) {
    auto index = in.take<int32_t>();
    mivo::LearnedEntry& entry = e.learned().at(index);
    entry.key = in.next() & 1 ? e.positionKey() : in.take<int64_t>();
    entry.hod = in.take<uint16_t>();
    entry.kam = in.take<uint16_t>();
    entry.w = in.take<int64_t>();
    entry.fg = in.next();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    // One engine for the whole run, as the library has: making one costs more than
    // most inputs. A new dimension and an empty table start each input afresh.
    static mivo::Engine& e = *new mivo::Engine;
    e.setMemoryLimit(1 << 20); // the smallest table: runs stay fast
    e.learned().clear();
    e.learnedLoaded = false;
    e.setDimension(in.next() % 24);
    int moves = 0;
    while (in.left > 0) {
        switch (in.next() % 8) {
        case 0: place(e, in, false); break;
        case 1: place(e, in, true); break;
        case 2:
            if (++moves <= 4) choose(e, in);
            break;
        case 3: e.clear(); break;
        case 4: e.setDimension(in.next() % 24); break;
        case 5: learn(e, in); break;
        case 6:
            e.judgeGame();
            e.pending();
            break;
        default: e.learned().clear(); break;
        }
    }
    return 0;
}

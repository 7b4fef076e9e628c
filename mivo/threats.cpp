#include "threats.h"

#include <algorithm>

namespace mivo {

namespace {
constexpr size_t kFailSlots = size_t{1} << 16;
constexpr uint64_t kFoursSalt = 0x5AC3F1E2D4B69780ull;
constexpr uint64_t kThreatsSalt = 0x1F2E3D4C5B6A7988ull;
// The defender's counter-attack by fours gets this much of the budget.
constexpr uint64_t kCounterNodes = 2000;
constexpr int kCounterFours = 12;

uint64_t sideKey(Stone a, uint64_t salt) {
    return a == BLACK ? salt : ~salt;
}

// Only the top of a search asks for the won line's first move.
void give(int* first, int move) {
    if (first) *first = move;
}
} // namespace

Threats::Threats(Board& board, Budget& budget)
    : board_(board), gen_(board), budget_(budget), fails_(kFailSlots, Fail{0, -1}) {}

void Threats::clearCache() {
    std::fill(fails_.begin(), fails_.end(), Fail{0, -1});
}

Threats::Buffer::Buffer(Threats& t)
    : t_(t), list_(t.buffersUsed_ < t.buffers_.size() ? t.buffers_[t.buffersUsed_]
                                                      : t.buffers_.emplace_back()) {
    ++t.buffersUsed_;
}

bool Threats::spent() {
    return budget_.tick() || ++nodes_ > maxNodes_;
}

bool Threats::knownFail(uint64_t key, int depth) const {
    const Fail& f = fails_[key & (kFailSlots - 1)];
    return f.key == key && f.depth >= depth;
}

void Threats::rememberFail(uint64_t key, int depth) {
    fails_[key & (kFailSlots - 1)] = {key, depth};
}

int Threats::vcf(Stone c, int maxFours, uint64_t maxNodes) {
    nodes_ = 0;
    maxNodes_ = maxNodes;
    int first = -1;
    return attackFours(c, maxFours, &first) ? first : -1;
}

int Threats::vct(Stone c, int maxThreats, uint64_t maxNodes) {
    nodes_ = 0;
    maxNodes_ = maxNodes;
    int first = -1;
    return attackThreats(c, maxThreats, &first) ? first : -1;
}

// a to move; only fours, each answered by the one block.
bool Threats::attackFours(Stone a, int depth, int* first) {
    Stone d = other(a);
    if (board_.hasThreat(a, T_FIVE)) {
        if (first) *first = gen_.first(a, T_FIVE); // not looked for below the top
        return true;
    }
    if (spent() || depth <= 0) return false;
    uint64_t key = board_.hash() ^ sideKey(a, kFoursSalt);
    if (knownFail(key, depth)) return false;
    Buffer held(*this);
    std::vector<int>& moves = *held;
    if (board_.hasThreat(d, T_FIVE)) {
        if (board_.threatCount(d, T_FIVE) > 1) return false;
        int block = gen_.fivePoint(d);
        if (board_.threat(block, a) < T_B4) return false;
        moves.assign(1, block);
    } else {
        gen_.strongest(a, T_B4, moves);
        if (!moves.empty() && board_.threat(moves[0], a) == T_FLEX4)
            return give(first, moves[0]), true;
    }
    for (int m : moves) {
        board_.place(m, a);
        int reply = gen_.fivePointNear(m, a);
        bool win = false;
        if (reply >= 0 && !board_.hasThreat(d, T_FIVE)) {
            board_.place(reply, d);
            win = attackFours(a, depth - 1, nullptr);
            board_.undo();
        }
        board_.undo();
        if (win) return give(first, m), true;
        if (budget_.stopped() || nodes_ > maxNodes_) return false;
    }
    rememberFail(key, depth);
    return false;
}

// a to move; fours and open threes.
bool Threats::attackThreats(Stone a, int depth, int* first) {
    Stone d = other(a);
    if (board_.hasThreat(a, T_FIVE)) {
        if (first) *first = gen_.first(a, T_FIVE); // not looked for below the top
        return true;
    }
    if (spent() || depth <= 0) return false;
    uint64_t key = board_.hash() ^ sideKey(a, kThreatsSalt);
    if (knownFail(key, depth)) return false;
    Buffer held(*this);
    std::vector<int>& moves = *held;
    if (board_.hasThreat(d, T_FIVE)) {
        if (board_.threatCount(d, T_FIVE) > 1) return false;
        int block = gen_.fivePoint(d);
        if (board_.threat(block, a) < T_F3) return false;
        moves.assign(1, block);
    } else {
        gen_.strongest(a, T_F3, moves);
        if (!moves.empty() && board_.threat(moves[0], a) == T_FLEX4)
            return give(first, moves[0]), true;
    }
    for (int m : moves) {
        board_.place(m, a);
        bool win = defendThreats(a, depth - 1);
        board_.undo();
        if (win) return give(first, m), true;
        if (budget_.stopped() || nodes_ > maxNodes_) return false;
    }
    rememberFail(key, depth);
    return false;
}

// The defender to move after a threat of a; true when every defence loses.
bool Threats::defendThreats(Stone a, int depth) {
    Stone d = other(a);
    if (board_.hasThreat(d, T_FIVE)) return false;
    if (board_.threatCount(a, T_FIVE) > 1) return true;
    if (spent()) return false;
    if (board_.hasThreat(a, T_FIVE)) {
        board_.place(gen_.fivePoint(a), d); // the one five: two returned above
        bool win = attackThreats(a, depth, nullptr);
        board_.undo();
        return win;
    }
    if (!board_.hasThreat(a, T_FLEX4)) return false;
    // A counter-attack by fours refutes the three.
    uint64_t savedMax = maxNodes_;
    maxNodes_ = std::min(maxNodes_, nodes_ + kCounterNodes);
    bool refuted = attackFours(d, kCounterFours, nullptr);
    bool exhausted = nodes_ > maxNodes_;
    maxNodes_ = savedMax;
    if (refuted || exhausted) return false;
    // Every defence lies on a point where a would make a four; the defender's own
    // fours may also buy the tempo to defend.
    Buffer heldDefences(*this), heldOwn(*this);
    std::vector<int>& defences = *heldDefences;
    std::vector<int>& own = *heldOwn;
    gen_.strongest(a, T_B4, defences);
    gen_.strongest(d, T_B4, own);
    for (int p : own)
        if (std::find(defences.begin(), defences.end(), p) == defences.end()) defences.push_back(p);
    for (int p : defences) {
        board_.place(p, d);
        bool win = attackThreats(a, depth, nullptr);
        board_.undo();
        if (!win) return false;
    }
    return true;
}

} // namespace mivo

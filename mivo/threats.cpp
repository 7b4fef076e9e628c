#include "threats.h"

#include <algorithm>
#include <array>
#include <cstdlib>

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

// Whether a stone at p changes the keys at q: q lies within four of it on one of
// its lines. By q - p alone: on the board no other step to a point is the same
// number as one of these, as a row is too short to wrap.
constexpr int kReach = 4 * (kStride + 1);
constexpr auto kSees = [] {
    std::array<bool, 2 * kReach + 1> sees{};
    for (int d : kDirs)
        for (int k = -4; k <= 4; ++k) sees[static_cast<size_t>(kReach + k * d)] = true;
    return sees;
}();
bool sees(int p, int q) {
    auto at = static_cast<unsigned>(q - p + kReach);
    return at < kSees.size() && kSees[at];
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

void Threats::foursAfter(Stone a, const FoursBefore& before, std::vector<int>& out) const {
    out.clear();
    // Elsewhere a point's threat is as it was.
    for (int p : before.points)
        if (!sees(before.m, p) && !sees(before.block, p)) out.push_back(p);
    // The counts say whether the lines of the two stones hold any more.
    size_t wanted = 0;
    for (int t = T_B4; t < T_COUNT; ++t) wanted += board_.threatCount(a, static_cast<Threat>(t));
    auto readLines = [&](int stone, bool again) {
        for (int d : kDirs)
            for (int k = -4; k <= 4; ++k) {
                int p = stone + k * d;
                // The points both stones see are read from the four's lines.
                if (board_.threat(p, a) < T_B4 || k == 0 || !board_.empty(p) ||
                    (again && sees(before.m, p)))
                    continue;
                out.push_back(p);
                if (out.size() == wanted) return;
            }
    };
    if (out.size() < wanted) readLines(before.m, false);
    if (out.size() < wanted) readLines(before.block, true);
    gen_.sortStrongest(a, out);
}

// a to move; only fours, each answered by the one block.
bool Threats::attackFours(Stone a, int depth, int* first, const FoursBefore* before) {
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
    // Only a list of all our fours tells the next position its own.
    bool all = !board_.hasThreat(d, T_FIVE);
    if (!all) {
        if (board_.threatCount(d, T_FIVE) > 1) return false;
        int block = gen_.fivePoint(d);
        if (board_.threat(block, a) < T_B4) return false;
        moves.assign(1, block);
    } else {
        if (before)
            foursAfter(a, *before, moves);
        else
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
            FoursBefore fours{moves, m, reply};
            win = attackFours(a, depth - 1, nullptr, all ? &fours : nullptr);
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

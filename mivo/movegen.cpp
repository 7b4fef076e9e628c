#include "movegen.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace mivo {

namespace {
// Higher order first, ties by the lower point, as one number to compare: the move's
// 8 bytes read as one, the order above, with the point's bits turned over below.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(ScoredMove) == 8 && offsetof(ScoredMove, order) == 4);
int64_t rank(const ScoredMove& m) {
    int64_t bits;
    std::memcpy(&bits, &m, sizeof bits);
    return bits ^ 0xFFFFFFFF;
}
// A function object, not a pointer, so that the sort and the scan inline it.
struct Before {
    bool operator()(const ScoredMove& a, const ScoredMove& b) const { return rank(a) > rank(b); }
};
constexpr Before before;
} // namespace

void sortByOrder(std::vector<ScoredMove>& moves) {
    std::sort(moves.begin(), moves.end(), before);
}

void pickFirstOrSort(std::vector<ScoredMove>& moves, size_t i) {
    if (i == 0)
        std::iter_swap(moves.begin(), std::min_element(moves.begin(), moves.end(), before));
    else if (i == 1)
        std::sort(moves.begin() + 1, moves.end(), before);
}

int MoveGen::fivePointNear(int index, Stone c) const {
    for (int d : kDirs)
        for (int k = -4; k <= 4; ++k) {
            int q = index + k * d;
            // The threat first: it is seldom a five, and a stone's may be stale.
            if (k != 0 && board_.threat(q, c) == T_FIVE && board_.empty(q)) return q;
        }
    return -1;
}

int MoveGen::fivePoint(Stone c) const {
    if (board_.threatCount(c, T_FIVE) == 0) return -1;
    if (board_.stones() > 0) {
        int p = fivePointNear(board_.moveAt(board_.stones() - 1), c);
        if (p >= 0) return p;
    }
    return first(c, T_FIVE);
}

int MoveGen::first(Stone c, Threat atLeast) const {
    if (!board_.hasThreat(c, atLeast)) return -1;
    int found = -1;
    scan(c, atLeast, [&](int p) { return found = p, false; });
    return found;
}

int MoveGen::firstEmpty() const {
    for (int p : board_.points())
        if (board_.empty(p)) return p;
    return -1;
}

void MoveGen::threats(Stone c, Threat atLeast, std::vector<int>& out) const {
    out.clear();
    int wanted = this->atLeast(c, atLeast);
    if (wanted == 0) return;
    scan(c, atLeast, [&](int p) {
        out.push_back(p);
        return static_cast<int>(out.size()) < wanted;
    });
}

void MoveGen::strongest(Stone c, Threat atLeast, std::vector<int>& out) const {
    threats(c, atLeast, out);
    sortStrongest(c, out);
}

void MoveGen::sortStrongest(Stone c, std::vector<int>& points) const {
    // Ties by point, the order threats() gives them in.
    std::sort(points.begin(), points.end(), [&](int x, int y) {
        if (board_.threat(x, c) != board_.threat(y, c))
            return board_.threat(x, c) > board_.threat(y, c);
        if (board_.value(x, c) != board_.value(y, c))
            return board_.value(x, c) > board_.value(y, c);
        return x < y;
    });
}

} // namespace mivo

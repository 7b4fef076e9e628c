#include "engine.h"

#include <algorithm>

namespace mivo {

Engine::Engine() : threats_(board_, budget_), search_(board_, tt_, budget_) {}

void Engine::setDimension(int dimension) {
    hasBoard_ = dimension >= kMinSize + 2 && dimension <= kMaxSize + 2;
    if (hasBoard_) board_.reset(dimension - 2);
    clear();
}

void Engine::clear() {
    if (hasBoard_) board_.reset(board_.size());
    tt_.clear();
    pending_ = -1;
    judged_ = false;
    lastColour_ = EMPTY;
    last_ = {};
    own_.clear();
}

int64_t Engine::positionKey() const {
    return static_cast<int64_t>(board_.hash() ^ sizeKey(board_.size()));
}

bool Engine::place(int x, int y, bool own) {
    int n = size();
    if (x < 0 || y < 0 || x >= n || y >= n) return false;
    int p = pointIndex(x, y);
    if (!board_.empty(p)) return false;
    if (own) {
        bool scored = last_.point == p && last_.hash == board_.hash();
        own_.push_back(
            {positionKey(), p, last_.score, scored, scored && last_.forced, board_.stones()});
    }
    Stone c = own ? kOwn : kOpponent;
    board_.place(p, c);
    lastColour_ = c;
    return true;
}

Choice Engine::choose() {
    Limits limits;
    limits.timeMs = moveBudgetMs(time_, size() * size() - board_.stones());
    return choose(limits);
}

Choice Engine::choose(const Limits& limits) {
    Choice c;
    if (!hasBoard_ || board_.full()) return c;
    prepareTable();
    budget_.start(limits.timeMs, limits.maxNodes);
    int stones = board_.stones();
    int move;
    try {
        move = decide(limits, c);
    } catch (...) {
        // The search's own stones come off again before the failure goes on.
        while (board_.stones() > stones) board_.undo();
        throw;
    }
    c.x = pointX(move);
    c.y = pointY(move);
    if (c.pv.empty()) c.pv.push_back(move);
    c.selDepth = std::max(c.selDepth, c.depth);
    c.nodes = budget_.nodes();
    c.ms = budget_.elapsedMs();
    last_ = {board_.hash(), move, c.score, c.how == "block"};
    return c;
}

Choice Engine::anyEmpty() const {
    Choice c;
    if (!hasBoard_) return c;
    int p = MoveGen(board_).firstEmpty();
    if (p >= 0) {
        c.x = pointX(p);
        c.y = pointY(p);
        c.how = "fallback";
    }
    return c;
}

void Engine::prepareTable() {
    size_t others = processVirtualBytes();
    others = others > tt_.bytes() ? others - tt_.bytes() : 0;
    tt_.resize(hashBytesFor(memoryLimit_, others));
}

std::vector<int> Engine::avoided() const {
    std::vector<int> points;
    int n = board_.size();
    for (uint16_t kam : learned_.losing(positionKey()))
        if (kam < n * n) points.push_back(pointIndex(kam % n, kam / n));
    return points;
}

// Wins and blocks that need no search.
int Engine::threatMove(Stone me, Choice& c) {
    Stone opp = other(me);
    MoveGen gen(board_);
    int p = gen.fivePoint(me);
    if (p >= 0) return c.how = "five", c.score = kWin - 1, p;
    p = gen.fivePoint(opp);
    if (p >= 0) return c.how = "block", p;
    p = gen.first(me, T_FLEX4);
    if (p >= 0) return c.how = "open four", c.score = kWin - 3, p;
    return -1;
}

int Engine::decide(const Limits& limits, Choice& c) {
    if (board_.stones() == 0) {
        c.how = "centre";
        return pointIndex(board_.size() / 2, board_.size() / 2);
    }
    int p = threatMove(kOwn, c);
    if (p >= 0) return p;
    std::vector<int> avoid = avoided();
    auto allowed = [&](int m) {
        return m >= 0 && std::find(avoid.begin(), avoid.end(), m) == avoid.end();
    };
    const SearchSettings& set = search_.settings();
    threats_.clearCache();
    uint64_t solverNodes = limits.maxNodes
                               ? limits.maxNodes / 8
                               : static_cast<uint64_t>(std::max<int64_t>(
                                     2000, limits.timeMs < 0 ? 1000000 : limits.timeMs * 100));
    p = threats_.vcf(kOwn, set.solverFours, solverNodes);
    if (allowed(p)) return c.how = "vcf", c.score = kMate, p;
    if (!budget_.stopped()) {
        p = threats_.vct(kOwn, set.solverThreats, solverNodes);
        if (allowed(p)) return c.how = "vct", c.score = kMate, p;
    }
    std::vector<int> doubtful;
    if (!budget_.stopped()) avoidLosingToFours(solverNodes, doubtful);
    auto share = [&](int num) {
        return limits.timeMs < 0 ? -1 : limits.timeMs * num / set.softTimeDen;
    };
    SearchRequest request{
        kOwn,  limits.maxDepth, share(set.softTimeNum), share(set.unstableTimeNum),
        avoid, doubtful,        limits.onIteration};
    SearchOutcome out = search_.run(request);
    c.how = out.depth > 0 ? "search" : "hurry";
    c.score = out.score;
    c.depth = out.depth;
    c.selDepth = out.selDepth;
    c.pv = out.pv;
    return out.move;
}

// When the opponent threatens a win by fours, the moves after which the threat
// still stands are left to the search only as a last resort.
void Engine::avoidLosingToFours(uint64_t solverNodes, std::vector<int>& avoid) {
    const SearchSettings& set = search_.settings();
    if (threats_.vcf(kOpponent, set.solverFours, solverNodes / 4) < 0) return;
    for (int m : search_.orderedCandidates(kOwn, -1, 0)) {
        board_.place(m, kOwn);
        bool stands = threats_.vcf(kOpponent, set.solverFours, set.defenceCheckNodes) >= 0;
        board_.undo();
        if (budget_.stopped()) return;
        if (stands) avoid.push_back(m);
    }
}

bool Engine::lost() const {
    if (board_.winner() == kOpponent) return true;
    return board_.winner() == EMPTY && lastColour_ == kOwn && board_.hasThreat(kOpponent, T_FIVE);
}

int32_t Engine::pending() {
    if (judged_ || !hasBoard_) return pending_;
    judged_ = true;
    if (!lost() || own_.empty()) return pending_;
    // The last of our moves that had a choice and was played before we saw the
    // loss coming.
    const OwnMove* culprit = &own_.front();
    for (auto it = own_.rbegin(); it != own_.rend(); ++it)
        if (!it->forced && (!it->scored || it->score > -kMate)) {
            culprit = &*it;
            break;
        }
    int n = board_.size();
    auto kam = static_cast<uint16_t>(pointY(culprit->point) * n + pointX(culprit->point));
    pending_ = learned_.recordLoss(culprit->key, kam, culprit->stones, static_cast<uint8_t>(n));
    return pending_;
}

} // namespace mivo

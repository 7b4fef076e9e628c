#include "lesson.h"

#include "search.h"
#include "symmetry.h"

#include <algorithm>

namespace mivo {

namespace {

// Takes stones off the board and puts them back in order when it goes.
class Rewind {
  public:
    explicit Rewind(Board& board) : board_(board) {}
    ~Rewind() {
        for (auto it = taken_.rbegin(); it != taken_.rend(); ++it)
            board_.place(it->first, it->second);
    }
    Rewind(const Rewind&) = delete;
    Rewind& operator=(const Rewind&) = delete;

    void to(int stones) {
        while (board_.stones() > stones) {
            int p = board_.moveAt(board_.stones() - 1);
            taken_.emplace_back(p, board_.at(p));
            board_.undo();
        }
    }

  private:
    Board& board_;
    std::vector<std::pair<int, Stone>> taken_;
};

constexpr Stone kUs = WHITE;

} // namespace

bool isChoice(const OwnMove& m) {
    return m.chosen && m.informed && !m.forced;
}

bool teaches(const LearnedEntry& e, int size) {
    constexpr uint8_t kFlags = kLostFlag | kFoldedFlag;
    return (e.fg & kFlags) == kFlags && (e.fg & kSizeMask) == size && e.hod > 0 &&
           e.kam < size * size;
}

bool wonWith(const LearnedEntry& e, int size) {
    constexpr uint8_t kFlags = kLostFlag | kWonFlag | kFoldedFlag;
    return (e.fg & kFlags) == (kWonFlag | kFoldedFlag) && (e.fg & kSizeMask) == size && e.hod > 0 &&
           e.kam < size * size;
}

int GameRecord::nextOfLine(const LearnedTable& table, int size) const {
    auto open = [&](const OwnMove& m) {
        if (!isChoice(m) || m.replayed) return false;
        for (const auto& [index, e] : table.lessons(m.key))
            if (wonWith(e, size) && e.kam == m.kam) return false;
        return true;
    };
    int first = -1;
    for (size_t i = 0; i < moves_.size(); ++i) {
        if (!open(moves_[i])) continue;
        if (moves_[i].fragile) return static_cast<int>(i);
        if (first < 0) first = static_cast<int>(i);
    }
    return first;
}

namespace {

constexpr int kLineBits = 9;
constexpr int kLostLineBit = 32;

uint64_t packLine(const std::vector<uint16_t>& line, int firstBit, int slots) {
    uint64_t w = 0;
    for (size_t i = 0; i < line.size() && static_cast<int>(i) < slots; ++i)
        w |= uint64_t{static_cast<uint16_t>(line[i] + 1) & 0x1FFu}
             << (firstBit + kLineBits * static_cast<int>(i));
    return w;
}

std::vector<uint16_t> unpackLine(int64_t w, int firstBit, int slots) {
    std::vector<uint16_t> line;
    for (int i = 0; i < slots; ++i) {
        auto point =
            static_cast<uint16_t>(static_cast<uint64_t>(w) >> (firstBit + kLineBits * i) & 0x1FF);
        if (point == 0) break;
        line.push_back(static_cast<uint16_t>(point - 1));
    }
    return line;
}

} // namespace

int64_t blameWord(const OwnMove& m, Blame blame, int movesAfter,
                  const std::vector<uint16_t>& line) {
    return int64_t{m.stones & 0xFFFF} | int64_t{static_cast<uint8_t>(blame)} << 16 |
           int64_t{std::min(movesAfter, 255)} << 24 |
           static_cast<int64_t>(packLine(line, kLostLineBit, kLostLineMoves));
}

std::vector<uint16_t> lostLineOf(int64_t w) {
    return unpackLine(w, kLostLineBit, kLostLineMoves);
}

int64_t lineWord(int stones, const std::vector<uint16_t>& line) {
    return static_cast<int64_t>(static_cast<uint64_t>(stones & 0x1FF) |
                                packLine(line, kLineBits, kLineMoves));
}

std::vector<uint16_t> lineOf(int64_t w) {
    return unpackLine(w, kLineBits, kLineMoves);
}

namespace {

// The stone at the board's i-th move, in m's folded orientation, when it has the
// colour that the line alternates to there; else -1.
int foldedAt(const Board& board, const OwnMove& m, int i) {
    int p = board.moveAt(i);
    bool ours = (i - m.stones) % 2 == 0;
    if (board.at(p) != (ours ? kUs : other(kUs))) return -1;
    Square f = transform(m.orientation, {pointX(p), pointY(p)}, board.size());
    return f.y * board.size() + f.x;
}

} // namespace

std::vector<uint16_t> lineAfter(const Board& board, const OwnMove& m) {
    std::vector<uint16_t> line;
    for (int i = m.stones + 1; i < board.stones() && line.size() < kLineMoves; ++i) {
        int f = foldedAt(board, m, i);
        if (f < 0) break;
        line.push_back(static_cast<uint16_t>(f));
    }
    if (line.size() % 2 == 1) line.pop_back();
    return line;
}

int lineNext(const Board& board, const OwnMove& m, const std::vector<uint16_t>& line) {
    int n = board.size();
    int next = board.stones() - m.stones - 1;
    if (next < 1 || next % 2 == 0 || next >= static_cast<int>(line.size())) return -1;
    for (int j = 0; j < next; ++j)
        if (foldedAt(board, m, m.stones + 1 + j) != line[static_cast<size_t>(j)]) return -1;
    uint16_t f = line[static_cast<size_t>(next)];
    Square at = untransform(m.orientation, {f % n, f / n}, n);
    if (at.x < 0 || at.y < 0 || at.x >= n || at.y >= n) return -1;
    int p = pointIndex(at.x, at.y);
    return board.empty(p) ? p : -1;
}

// Walks back from our last move while the position after the one before it is
// known to be lost.
int GameRecord::earliestForced(Board& board, Threats& threats, Budget& budget,
                               const LessonTuning& tuning, Blame& blame) const {
    Stone opponent = other(kUs);
    Rewind rewind(board);
    budget.start(tuning.checkMs, 0);
    threats.clearCache();
    int c = static_cast<int>(moves_.size()) - 1;
    for (; c > 0; --c) {
        const OwnMove& now = moves_[static_cast<size_t>(c)];
        if (now.forced) continue; // the only move: the position before it was lost
        if (now.chosen && now.score <= -tuning.lostScore) {
            blame = Blame::SearchSaw;
            continue;
        }
        if (budget.stopped()) break;
        rewind.to(moves_[static_cast<size_t>(c - 1)].stones + 1);
        bool lost = threats.vcf(opponent, tuning.fourDepth, tuning.probeNodes) >= 0 ||
                    (!budget.stopped() &&
                     threats.vct(opponent, tuning.threatDepth, tuning.probeNodes) >= 0);
        if (!lost) break;
        blame = Blame::Probe;
    }
    return c;
}

bool GameRecord::exhausted(const OwnMove& m, int size, const LearnedTable& table,
                           const LessonTuning& tuning) const {
    if (m.cornered) return true;
    int others = 0;
    for (const auto& [index, e] : table.lessons(m.key))
        if (teaches(e, size) && e.kam != m.kam) ++others;
    return others >= tuning.climbAfter;
}

// The first move at or after `from` that we chose with the lessons in hand; else
// the last such before it; else, for a game of stones handed to us, the last
// stone of ours that was not a forced block.
int GameRecord::blameable(int from) const {
    auto n = static_cast<int>(moves_.size());
    auto choice = [&](int i) { return isChoice(moves_[static_cast<size_t>(i)]); };
    if (int next = nextChoice(std::max(from, 0) - 1); next >= 0) return next;
    for (int i = std::min(from, n) - 1; i >= 0; --i)
        if (choice(i)) return i;
    for (int i = n - 1; i >= 0; --i)
        if (!moves_[static_cast<size_t>(i)].forced) return i;
    return -1;
}

Verdict GameRecord::judge(Board& board, Threats& threats, Budget& budget, const LearnedTable& table,
                          const LessonTuning& tuning) const {
    Verdict v;
    if (moves_.empty()) return v;
    int c = earliestForced(board, threats, budget, tuning, v.blame);
    // Climbing passes over moves that were no choice of ours, forced blocks and
    // stones handed to us, to the choice before.
    while (c > 0 && exhausted(moves_[static_cast<size_t>(c)], board.size(), table, tuning)) {
        int before = c - 1;
        while (before >= 0 && !isChoice(moves_[static_cast<size_t>(before)])) --before;
        if (before < 0) break;
        c = before;
        v.blame = Blame::Climbed;
    }
    v.move = blameable(c);
    // Every move there has lost and nothing before it can change, so blaming it
    // again would replay the same lost game: the next choice of ours varies it.
    if (v.move >= 0 && moves_[static_cast<size_t>(v.move)].cornered) {
        int next = nextChoice(v.move);
        if (next >= 0) v = {next, Blame::PassedOn};
    }
    return v;
}

int GameRecord::nextChoice(int after) const {
    for (int i = after + 1; i < static_cast<int>(moves_.size()); ++i)
        if (isChoice(moves_[static_cast<size_t>(i)])) return i;
    return -1;
}

} // namespace mivo

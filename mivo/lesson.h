// What a lost game teaches: the record of our moves, with the search's view of
// each, and the judgement of which of them lost it. Judging reads the record and
// the table and writes nothing; the engine records the verdict.
#pragma once

#include "board.h"
#include "control.h"
#include "learned.h"
#include "threats.h"

#include <cstdint>
#include <vector>

namespace mivo {

struct LessonTuning {
    int64_t checkMs = 60;        // the whole check after a game; managers kill us soon
    uint64_t probeNodes = 20000; // per solver and position
    // Other moves learned as losing in a position before the blame climbs past it.
    int climbAfter = 1;
    // Our search's score at or below minus this counts a position as lost; a proven
    // loss is far beyond it. Chosen by the learning match against a repeating peer.
    int lostScore = 150;
    // A move that our search had held for fewer finished iterations than this is
    // one that the timing of another game may change: a win is learned there first.
    int settledIterations = 3;
    int fourDepth = 40;
    int threatDepth = 8;
};
inline constexpr LessonTuning kLessonTuning{};

struct OwnMove {
    int64_t key;             // the position before the move, folded over its symmetries
    uint16_t kam;            // the move in the folded orientation
    int stones;              // stones on the board before it
    int score;               // the search's score for it, ours, when chosen
    bool chosen;             // our choice for this very position, not a stone handed to us
    bool informed;           // chosen with the learned data loaded
    bool forced;             // a block of a five
    bool cornered;           // every other candidate had been learned as losing
    uint8_t orientation = 0; // the symmetry that maps the board onto the folded position
    bool replayed = false;   // played again from a won line
    bool fragile = false;    // the search's choice changed in its last iterations
};

// How the blame fell, kept in an entry's w.
enum class Blame : uint8_t {
    LastMove = 0,  // nothing showed the loss coming before our last move
    SearchSaw = 1, // our search saw the position after it as lost
    Probe = 2,     // the check after the game found the opponent's win by threats
    Climbed = 3,   // the position after it had run out of moves that hold
    PassedOn = 4,  // it came after a move that had run out of alternatives, with
                   // no choice of ours before that to climb to
};

struct Verdict {
    int move = -1; // into the record; -1: no move to blame
    Blame blame = Blame::LastMove;
};

class GameRecord {
  public:
    void clear() { moves_.clear(); }
    void add(const OwnMove& m) { moves_.push_back(m); }
    const std::vector<OwnMove>& moves() const { return moves_; }

    // For a game won: our first choice that was not played from a won line and
    // whose position has no move that won yet, the first fragile one if any;
    // -1 when there is none.
    int nextOfLine(const LearnedTable& table, int size) const;

    // Which move lost the game, which the caller knows to be lost: the earliest
    // of ours after which the loss was forced, as far as the search's scores
    // and a short check of threats show, passed back past positions where every
    // move that holds has been learned as losing. The board is left as it was.
    Verdict judge(Board& board, Threats& threats, Budget& budget, const LearnedTable& table,
                  const LessonTuning& tuning = kLessonTuning) const;

  private:
    int earliestForced(Board& board, Threats& threats, Budget& budget, const LessonTuning& tuning,
                       Blame& blame) const;
    bool exhausted(const OwnMove& m, int size, const LearnedTable& table,
                   const LessonTuning& tuning) const;
    int blameable(int from) const;
    // Our first choice after the move at `after`; -1 when none.
    int nextChoice(int after) const;

    std::vector<OwnMove> moves_;
};

// A move we chose in its very position, with the lessons in hand, and not a forced
// block: the only kind of move a lesson can change.
bool isChoice(const OwnMove& m);
// Whether an entry is a lesson for a board of this size: a move that lost.
bool teaches(const LearnedEntry& e, int size);
// Whether it is a move that won from its position on a board of this size.
bool wonWith(const LearnedEntry& e, int size);
// The entry's w: the blamed move's stone count, how the blame fell, how many of
// our moves came after it, and from bit 32 on the line that followed it, packed as
// a won line is: the opponent's reply and our next move.
int64_t blameWord(const OwnMove& m, Blame blame, int movesAfter,
                  const std::vector<uint16_t>& line = {});
// A move played again where every other had lost too must not lose the same way:
// our next move of the line it lost with is avoided.
inline constexpr int kLostLineMoves = 2;
std::vector<uint16_t> lostLineOf(int64_t w);

// A won entry's w: bits 0-8 the stones before the move (all that older builds
// kept there), then the line that followed it in the entry's orientation, up to
// kLineMoves points of 9 bits each (point + 1; 0 ends the line), the opponent's
// reply first. A win so fixes several moves of its line at once.
inline constexpr int kLineMoves = 6;
int64_t lineWord(int stones, const std::vector<uint16_t>& line);
std::vector<uint16_t> lineOf(int64_t w);
// The moves of the game after m, in m's folded orientation, ending with ours.
std::vector<uint16_t> lineAfter(const Board& board, const OwnMove& m);
// When the game since m has followed the line, the line's next move, ours, as a
// board point; else -1.
int lineNext(const Board& board, const OwnMove& m, const std::vector<uint16_t>& line);

} // namespace mivo

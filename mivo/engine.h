// The engine beneath the exports: one game at a time, the manager's limits, the
// learned table and the choice of a move. Tests and benchmarks use it directly,
// with a node budget in place of the clock so that results repeat exactly.
#pragma once

#include "board.h"
#include "control.h"
#include "learned.h"
#include "lesson.h"
#include "search.h"
#include "symmetry.h"
#include "threats.h"
#include "tt.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace mivo {

inline constexpr Stone kOwn = WHITE;
inline constexpr Stone kOpponent = BLACK;

struct Limits {
    int64_t timeMs = -1;   // negative: no clock
    uint64_t maxNodes = 0; // 0: no node budget
    int maxDepth = 64;
    // Time saved on this move is of no use later: no iteration is left unstarted.
    bool wholeTurn = false;
    // Called after each finished iteration of the main search.
    std::function<void(const Iteration&)> onIteration;
};

// How a move was chosen.
enum class How : uint8_t {
    None,     // no move: no board, or a full one
    Centre,   // the first stone
    Five,     // our five
    Block,    // a block of the opponent's five
    OpenFour, // our open four
    Vcf,      // a win by continuous fours
    Vct,      // a win by threats
    Search,   // the main search
    Hurry,    // no search iteration finished in time
    Fallback, // the first empty point, when choosing failed
    Learned,  // the move that won a game from here before
};
const char* howName(How how);

struct Choice {
    int x = -1; // -1: no move (no board, or a full one)
    int y = -1;
    int score = 0;
    int depth = 0;
    int selDepth = 0; // the deepest ply the search reached
    // The expected line from this move on, as board points (pointIndex).
    std::vector<int> pv;
    uint64_t nodes = 0;
    int64_t ms = 0;
    How how = How::None;
};

class Engine {
  public:
    Engine();

    // The bordered dimension, 7 to 22; anything else leaves no board.
    void setDimension(int dimension);
    bool hasBoard() const { return hasBoard_; }
    int size() const { return hasBoard_ ? board_.size() : 0; }
    // Empties the board and starts a new game.
    void clear();
    // clear, and the search's histories too, which a new game keeps: for tools whose
    // moves must depend on the position alone.
    void forget();

    // False, and nothing changes, when the point is off the board or taken.
    bool place(int x, int y, bool own);

    Choice choose(const Limits& limits);
    // The first empty point, for when choosing failed; x = -1 when there is none.
    Choice anyEmpty() const;
    // Under the manager's time and memory limits.
    Choice choose();

    TimeSettings& time() { return time_; }
    void setMemoryLimit(int32_t bytes) {
        memoryLimit_ = bytes;
        learned_.limitMemory(bytes);
    }
    size_t hashBytes() const { return tt_.bytes(); }
    // Sizes the hash table to the limits and takes its pages now, so that the
    // moves do not pay for them; for the commands that come before the clock runs.
    void prepare();
    // The search's tunable numbers, for test matches and the tuner.
    const SearchSettings& settings() const { return search_.settings(); }
    void configure(const SearchSettings& settings) { search_.configure(settings); }

    LearnedTable& learned() { return learned_; }
    // Empties the table for a load; the next move under the manager's clock
    // counts the load's time as its own.
    void beginLoad();
    bool learnedLoaded = false;
    // Once a game: when it is lost, learns which of our moves lost it, within a
    // short check, and leaves that entry pending.
    void judgeGame();
    // The entry waiting to be saved; -1 when none.
    int32_t pending() const { return learned_.pending(); }
    void setPending(int32_t index) { learned_.setPending(index); }
    const GameRecord& record() const { return record_; }

    const Board& board() const { return board_; }
    // The learned table's key of the current position: the same for all its
    // rotations and reflections.
    int64_t positionKey() const { return keys_.canonical(); }
    // The points that lost a game from this position, in this orientation.
    std::vector<int> avoided();

  private:
    struct LastChoice {
        uint64_t hash = 0;
        int point = -1;
        int score = 0;
        bool forced = false;
        bool informed = false;
        bool cornered = false;
        bool replayed = false;
        bool fragile = false;
    };

    int decide(const Limits& limits, Choice& c, std::vector<int>& avoid, bool& fragile);
    int threatMove(Stone me, Choice& c);
    int wonBefore();
    std::vector<int> lineMoves(bool won);
    void remember(const Choice& c, int move, const std::vector<int>& avoid, bool fragile);
    void avoidLosingToFours(uint64_t solverNodes, std::vector<int>& avoid);
    void prepareTable();
    bool lost() const;

    Board board_;
    TranspositionTable tt_;
    Budget budget_;
    Threats threats_;
    Search search_;
    LearnedTable learned_;
    PositionKeys keys_;
    GameRecord record_;
    TimeSettings time_;
    int32_t memoryLimit_ = 0;
    bool hasBoard_ = false;
    bool judged_ = false;
    std::optional<std::chrono::steady_clock::time_point> loadStarted_;
    Stone lastColour_ = EMPTY;
    LastChoice last_;
};

} // namespace mivo

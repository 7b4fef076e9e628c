// The engine beneath the exports: one game at a time, the manager's limits, the
// learned table and the choice of a move. Tests and benchmarks use it directly,
// with a node budget in place of the clock so that results repeat exactly.
#pragma once

#include "board.h"
#include "control.h"
#include "learned.h"
#include "search.h"
#include "threats.h"
#include "tt.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mivo {

inline constexpr Stone kOwn = WHITE;
inline constexpr Stone kOpponent = BLACK;

struct Limits {
    int64_t timeMs = -1;   // negative: no clock
    uint64_t maxNodes = 0; // 0: no node budget
    int maxDepth = 64;
    // Called after each finished iteration of the main search.
    std::function<void(const Iteration&)> onIteration;
};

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
    std::string how; // centre, five, block, open four, vcf, vct, search, hurry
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

    // False, and nothing changes, when the point is off the board or taken.
    bool place(int x, int y, bool own);

    Choice choose(const Limits& limits);
    // The first empty point, for when choosing failed; x = -1 when there is none.
    Choice anyEmpty() const;
    // Under the manager's time and memory limits.
    Choice choose();

    TimeSettings& time() { return time_; }
    void setMemoryLimit(int32_t bytes) { memoryLimit_ = bytes; }
    size_t hashBytes() const { return tt_.bytes(); }
    // The search's tunable numbers, for test matches and the tuner.
    const SearchSettings& settings() const { return search_.settings(); }
    void configure(const SearchSettings& settings) { search_.configure(settings); }

    LearnedTable& learned() { return learned_; }
    bool learnedLoaded = false;
    // The entry this game taught, once it is decided; -1 when none.
    int32_t pending();
    void setPending(int32_t index) { pending_ = index; }

    const Board& board() const { return board_; }
    // The learned table's key of the current position.
    int64_t positionKey() const;

  private:
    struct OwnMove {
        int64_t key;
        int point;
        int score;
        bool scored;
        bool forced;
        int stones;
    };
    struct LastChoice {
        uint64_t hash = 0;
        int point = -1;
        int score = 0;
        bool forced = false;
    };

    int decide(const Limits& limits, Choice& c);
    int threatMove(Stone me, Choice& c);
    std::vector<int> avoided() const;
    void avoidLosingToFours(uint64_t solverNodes, std::vector<int>& avoid);
    void prepareTable();
    bool lost() const;

    Board board_;
    TranspositionTable tt_;
    Budget budget_;
    Threats threats_;
    Search search_;
    LearnedTable learned_;
    TimeSettings time_;
    int32_t memoryLimit_ = 0;
    bool hasBoard_ = false;
    int32_t pending_ = -1;
    bool judged_ = false;
    Stone lastColour_ = EMPTY;
    LastChoice last_;
    std::vector<OwnMove> own_;
};

} // namespace mivo

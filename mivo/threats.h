// Threat-space solvers: victory by continuous fours (VCF) and a shallow search
// with threes as well (VCT). Both are sound: a win they report holds against every
// defence, and when a budget runs out they report none.
#pragma once

#include "board.h"
#include "control.h"
#include "movegen.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace mivo {

class Threats {
  public:
    Threats(Board& board, Budget& budget);

    // The first move of a win by fours for c, c to move, or -1.
    int vcf(Stone c, int maxFours, uint64_t maxNodes);
    // The same with open threes among the attacker's threats.
    int vct(Stone c, int maxThreats, uint64_t maxNodes);

    void clearCache();

  private:
    bool attackFours(Stone a, int depth, int& first);
    bool attackThreats(Stone a, int depth, int& first);
    bool defendThreats(Stone a, int depth);
    bool spent();

    // The move lists of one level of the solvers' recursion, kept from call to call
    // so that a node allocates nothing once the lists have grown.
    struct Lists {
        std::vector<int> moves, own;
    };
    class Level {
      public:
        explicit Level(Threats& t) : t_(t) {
            if (t.levels_.size() <= t.depth_) t.levels_.emplace_back();
            lists_ = &t.levels_[t.depth_++];
        }
        ~Level() { --t_.depth_; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
        Lists& operator*() const { return *lists_; }
        Lists* operator->() const { return lists_; }

      private:
        Threats& t_;
        Lists* lists_;
    };

    bool knownFail(uint64_t key, int depth) const;
    void rememberFail(uint64_t key, int depth);

    Board& board_;
    MoveGen gen_;
    Budget& budget_;
    uint64_t nodes_ = 0;
    uint64_t maxNodes_ = 0;
    struct Fail {
        uint64_t key;
        int depth;
    };
    std::vector<Fail> fails_;
    std::deque<Lists> levels_; // a deque: a deeper level's growth moves no list in use
    size_t depth_ = 0;
};

} // namespace mivo

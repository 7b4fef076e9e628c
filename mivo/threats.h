// Threat-space solvers: victory by continuous fours (VCF) and a shallow search
// with threes as well (VCT). Both are sound: a win they report holds against every
// defence, and when a budget runs out they report none.
#pragma once

#include "board.h"
#include "control.h"
#include "movegen.h"

#include <cstdint>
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
    void byValue(Stone a, std::vector<int>& moves) const;
    bool spent();

    bool knownFail(uint64_t key, int depth) const;
    void rememberFail(uint64_t key, int depth);
    // A win of the VCT, good for any depth at least the one it was found with.
    bool knownWin(uint64_t key, int depth, int& move) const;
    void rememberWin(uint64_t key, int depth, int move);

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
    struct Win {
        uint64_t key;
        int depth;
        int move;
    };
    std::vector<Win> wins_;
};

} // namespace mivo

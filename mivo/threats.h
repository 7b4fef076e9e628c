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
    // a's points of fours in the position before a's four at m and its block.
    struct FoursBefore {
        const std::vector<int>& points;
        int m, block;
    };
    // The first move of the win goes to first unless it is null. With before, a's
    // fours are worked out from those of the position two moves back.
    bool attackFours(Stone a, int depth, int* first, const FoursBefore* before = nullptr);
    // a's points of fours, strongest first, from before.
    void foursAfter(Stone a, const FoursBefore& before, std::vector<int>& out) const;
    bool attackThreats(Stone a, int depth, int* first);
    bool defendThreats(Stone a, int depth);
    bool spent();

    bool knownFail(uint64_t key, int depth) const;
    void rememberFail(uint64_t key, int depth);

    // A list of points for one call, given back as the call returns: kept from
    // call to call, so that the solvers allocate nothing as they go. A deque, as
    // a new list leaves the ones in use where they are.
    class Buffer {
      public:
        explicit Buffer(Threats& t);
        ~Buffer() { --t_.buffersUsed_; }
        Buffer(const Buffer&) = delete;
        Buffer& operator=(const Buffer&) = delete;
        std::vector<int>& operator*() const { return list_; }

      private:
        Threats& t_;
        std::vector<int>& list_;
    };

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
    std::deque<std::vector<int>> buffers_;
    size_t buffersUsed_ = 0;
};

} // namespace mivo

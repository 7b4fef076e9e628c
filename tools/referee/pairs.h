// The SPRT's side of a match: games gathered into their pairs (game 2k - 1 and 2k
// play the same opening with the colours swapped), one line after each pair, and
// the verdict. COMMAND1 is the side under test.
#pragma once

#include "game.h"
#include "sprt.h"

#include <map>
#include <string>

namespace referee {

class PairTally {
  public:
    explicit PairTally(const SprtSettings& settings);

    // Counts a finished game; when it completes a pair, returns the pair's line.
    // Only whole pairs count, and none that ends after the verdict.
    std::string add(const GameResult& result);

    bool decided() const { return verdict_ != SprtVerdict::Continue; }
    const Pentanomial& pairs() const { return pairs_; }
    std::string verdictLine() const;
    int exitCode() const; // 0: H1 accepted, 3: H0 accepted, 4: undecided

  private:
    std::string pairLine() const;

    SprtSettings settings_;
    SprtBounds bounds_;
    std::map<int, int> waiting_; // pair number -> half points of its first game to end
    Pentanomial pairs_{};
    int games_ = 0, wins_ = 0, draws_ = 0, losses_ = 0;
    double llr_ = 0;
    SprtVerdict verdict_ = SprtVerdict::Continue;
};

} // namespace referee

/*
 * Feeds finished games to the sequential test, two at a time. The first game of a pair to end
 * waits in a map; the second moves both into the counts, after which the likelihood ratio and the
 * verdict are worked out afresh from all pairs so far. Once the verdict is set, add changes
 * nothing more. The class does no locking, so callers on several threads must take turns.
 */
#include "pairs.h"

#include <cmath>
#include <cstdio>

namespace referee {
namespace {

// What the side under test scored, in half points.
int halfPoints(const GameResult& r) {
    return r.winnerSide < 0 ? 1 : r.winnerSide == 0 ? 2 : 0;
}

// x with a fixed number of decimals, and never "-0.0".
std::string fixed(double x, int decimals) {
    double scale = std::pow(10.0, decimals);
    double rounded = std::round(x * scale) / scale;
    // Negative zero equals zero, so this assignment drops its sign: -0.04 with one decimal rounds
    // to -0.0 and prints as "0.0".
    if (rounded == 0) rounded = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    return text;
}

std::string general(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

} // namespace

PairTally::PairTally(const SprtSettings& settings)
    : settings_(settings), bounds_(sprtBounds(settings)) {}

std::string PairTally::add(const GameResult& result) {
    if (decided()) return "";
    int points = halfPoints(result);
    // Games 7 and 8 both give pair 4. With parallel games either may end first, so the map holds
    // whichever came.
    int pair = (result.plan.number + 1) / 2;
    auto first = waiting_.find(pair);
    if (first == waiting_.end()) {
        waiting_[pair] = points;
        return "";
    }
    // The game totals grow only here, so a game still waiting for its partner shows in no figure.
    for (int game : {first->second, points}) {
        ++games_;
        ++(game == 2 ? wins_ : game == 1 ? draws_ : losses_);
    }
    // The cell is the pair's sum of half points, 0 to 4: a win and a draw give 2 + 1 = 3. Erase
    // only afterwards, as first points into the map.
    ++pairs_[static_cast<size_t>(first->second + points)];
    waiting_.erase(first);
    llr_ = logLikelihoodRatio(pairs_, settings_.elo0, settings_.elo1);
    verdict_ = sprtVerdict(llr_, bounds_);
    return pairLine();
}

std::string PairTally::pairLine() const {
    auto estimate = eloEstimate(pairs_);
    std::string penta;
    // The five cells run from both games lost to both won.
    for (long long n : pairs_) penta += (penta.empty() ? "" : ",") + std::to_string(n);
    return "sprt games=" + std::to_string(games_) + " W/D/L=" + std::to_string(wins_) + "/" +
           std::to_string(draws_) + "/" + std::to_string(losses_) + " penta=[" + penta + "]" +
           " elo=" + fixed(estimate.elo, 1) + "+-" + fixed(estimate.margin, 1) +
           " llr=" + fixed(llr_, 2) + " bounds=[" + fixed(bounds_.lower, 2) + "," +
           fixed(bounds_.upper, 2) + "]";
}

std::string PairTally::verdictLine() const {
    auto estimate = eloEstimate(pairs_);
    std::string figures = "after " + std::to_string(games_) + " games (llr " + fixed(llr_, 2) +
                          ", bounds " + fixed(bounds_.lower, 2) + " and " +
                          fixed(bounds_.upper, 2) + "; elo " + fixed(estimate.elo, 1) + " +- " +
                          fixed(estimate.margin, 1) + ")";
    std::string test = "elo0=" + general(settings_.elo0) + " elo1=" + general(settings_.elo1) +
                       " alpha=" + general(settings_.alpha) + " beta=" + general(settings_.beta);
    switch (verdict_) {
    case SprtVerdict::AcceptH1:
        return "sprt " + test + ": H1 accepted, the change passes, " + figures;
    case SprtVerdict::AcceptH0:
        return "sprt " + test + ": H0 accepted, the change does not pass, " + figures;
    case SprtVerdict::Continue: break;
    }
    return "sprt " + test + ": inconclusive, no hypothesis accepted " + figures;
}

int PairTally::exitCode() const {
    switch (verdict_) {
    case SprtVerdict::AcceptH1: return 0;
    case SprtVerdict::AcceptH0: return 3;
    case SprtVerdict::Continue: break;
    }
    return 4;
}

} // namespace referee

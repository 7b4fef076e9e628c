#include "pairs.h"

#include <cmath>
#include <cstdio>

namespace referee {
namespace {

// What the side under test scored, in half points.
int halfPoints(const GameResult& r) {
    return r.winnerSide < 0 ? 1 : r.winnerSide == 0 ? 2 : 0;
}

std::string format(const char* pattern, double a, double b = 0) {
    // Rounding shows -0.0 for a tiny negative figure.
    if (std::abs(a) < 0.005) a = 0;
    if (std::abs(b) < 0.005) b = 0;
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

} // namespace

PairTally::PairTally(const SprtSettings& settings)
    : settings_(settings), bounds_(sprtBounds(settings)) {}

std::string PairTally::add(const GameResult& result) {
    if (decided()) return "";
    int points = halfPoints(result);
    int pair = (result.plan.number + 1) / 2;
    auto first = waiting_.find(pair);
    if (first == waiting_.end()) {
        waiting_[pair] = points;
        return "";
    }
    for (int game : {first->second, points}) {
        ++games_;
        ++(game == 2 ? wins_ : game == 1 ? draws_ : losses_);
    }
    ++pairs_[static_cast<size_t>(first->second + points)];
    waiting_.erase(first);
    llr_ = logLikelihoodRatio(pairs_, settings_.elo0, settings_.elo1);
    verdict_ = sprtVerdict(llr_, bounds_);
    return pairLine();
}

std::string PairTally::pairLine() const {
    auto estimate = eloEstimate(pairs_);
    std::string penta;
    for (long long n : pairs_) penta += (penta.empty() ? "" : ",") + std::to_string(n);
    return "sprt games=" + std::to_string(games_) + " W/D/L=" + std::to_string(wins_) + "/" +
           std::to_string(draws_) + "/" + std::to_string(losses_) + " penta=[" + penta + "]" +
           format(" elo=%.1f+-%.1f", estimate.elo, estimate.margin) + format(" llr=%.2f", llr_) +
           format(" bounds=[%.2f,%.2f]", bounds_.lower, bounds_.upper);
}

std::string PairTally::verdictLine() const {
    auto estimate = eloEstimate(pairs_);
    std::string figures = "after " + std::to_string(games_) + " games (llr" +
                          format(" %.2f, bounds %.2f", llr_, bounds_.lower) +
                          format(" and %.2f; elo %.1f", bounds_.upper, estimate.elo) +
                          format(" +- %.1f)", estimate.margin);
    std::string test = format("elo0=%g elo1=%g", settings_.elo0, settings_.elo1) +
                       format(" alpha=%g beta=%g", settings_.alpha, settings_.beta);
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

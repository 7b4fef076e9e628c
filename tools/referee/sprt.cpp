#include "sprt.h"

#include <algorithm>
#include <cmath>

namespace referee {
namespace {

constexpr double kEmptyCell = 1e-3;

struct Distribution {
    std::array<double, 5> p{}; // share of the pairs in each cell, regularised
    double pairs = 0;
};

Distribution regularised(const Pentanomial& counts) {
    Distribution d;
    for (size_t k = 0; k < 5; ++k) {
        d.p[k] = counts[k] > 0 ? static_cast<double>(counts[k]) : kEmptyCell;
        d.pairs += d.p[k];
    }
    for (double& p : d.p) p /= d.pairs;
    return d;
}

double cellScore(size_t k) {
    return static_cast<double>(k) / 4; // a pair's points over the 2 it could win
}

// The distribution of greatest likelihood with mean score s is q_k = p_k / (1 + l a_k)
// with a_k = x_k - s, where l solves sum p_k a_k / (1 + l a_k) = 0. The sum falls
// strictly with l between the poles -1/max(a) and -1/min(a), so bisection finds it.
double multiplier(const Distribution& d, double s) {
    double low = -1 / (cellScore(4) - s), high = -1 / (cellScore(0) - s);
    for (int i = 0; i < 200; ++i) {
        double mid = (low + high) / 2, sum = 0;
        for (size_t k = 0; k < 5; ++k) {
            double a = cellScore(k) - s;
            sum += d.p[k] * a / (1 + mid * a);
        }
        (sum > 0 ? low : high) = mid;
    }
    return (low + high) / 2;
}

} // namespace

double scoreOfElo(double elo) {
    return 1 / (1 + std::pow(10.0, -elo / 400));
}

double eloOfScore(double score) {
    return -400 * std::log10(1 / score - 1);
}

SprtBounds sprtBounds(const SprtSettings& s) {
    return {std::log(s.beta / (1 - s.alpha)), std::log((1 - s.beta) / s.alpha)};
}

double logLikelihoodRatio(const Pentanomial& pairs, double elo0, double elo1) {
    Distribution d = regularised(pairs);
    double s0 = scoreOfElo(elo0), s1 = scoreOfElo(elo1);
    double l0 = multiplier(d, s0), l1 = multiplier(d, s1);
    // log(q1_k / q0_k) = log(1 + l0 a0_k) - log(1 + l1 a1_k)
    double perPair = 0;
    for (size_t k = 0; k < 5; ++k)
        perPair +=
            d.p[k] * (std::log1p(l0 * (cellScore(k) - s0)) - std::log1p(l1 * (cellScore(k) - s1)));
    return d.pairs * perPair;
}

EloEstimate eloEstimate(const Pentanomial& pairs) {
    Distribution d = regularised(pairs);
    double mean = 0, variance = 0;
    for (size_t k = 0; k < 5; ++k) mean += d.p[k] * cellScore(k);
    for (size_t k = 0; k < 5; ++k) variance += d.p[k] * std::pow(cellScore(k) - mean, 2);
    double spread = 1.959964 * std::sqrt(variance / d.pairs);
    auto elo = [](double s) { return eloOfScore(std::clamp(s, 1e-9, 1 - 1e-9)); };
    return {elo(mean), (elo(mean + spread) - elo(mean - spread)) / 2};
}

SprtVerdict sprtVerdict(double llr, const SprtBounds& bounds) {
    if (llr >= bounds.upper) return SprtVerdict::AcceptH1;
    if (llr <= bounds.lower) return SprtVerdict::AcceptH0;
    return SprtVerdict::Continue;
}

} // namespace referee

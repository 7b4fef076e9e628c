// The sequential probability ratio test over game pairs: each opening is played
// twice with the colours swapped, and a pair scores 0, 0.5, 1, 1.5 or 2 points for
// the side under test (the pentanomial model). Elo here is logistic Elo.
#pragma once

#include <array>

namespace referee {

struct SprtSettings {
    double elo0 = 0, elo1 = 5;        // H0: Elo = elo0, H1: Elo = elo1
    double alpha = 0.05, beta = 0.05; // false positive and false negative rates
};

// pairs[k]: the pairs in which the side under test scored k / 2 points.
using Pentanomial = std::array<long long, 5>;

struct SprtBounds {
    double lower, upper; // log(beta / (1 - alpha)), log((1 - beta) / alpha)
};
SprtBounds sprtBounds(const SprtSettings& s);

// The generalized log-likelihood ratio of H1 against H0: the pair distribution of
// greatest likelihood whose mean score is that of elo1, against the one for elo0.
// Empty cells count as 0.001 pairs, so that a few one-sided pairs decide nothing.
double logLikelihoodRatio(const Pentanomial& pairs, double elo0, double elo1);

struct EloEstimate {
    double elo = 0;
    double margin = 0; // half the width of the 95% interval
};
EloEstimate eloEstimate(const Pentanomial& pairs);

double scoreOfElo(double elo);
double eloOfScore(double score);

enum class SprtVerdict { Continue, AcceptH0, AcceptH1 };
SprtVerdict sprtVerdict(double llr, const SprtBounds& bounds);

} // namespace referee

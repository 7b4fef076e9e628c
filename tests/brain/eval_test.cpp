#include "board.h"
#include "eval.h"
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace mivo;

using Game = std::pair<int, std::vector<int>>; // size, points played from black on

// A few random positions of each size, with no five on the board.
std::vector<Game> randomGames() {
    std::vector<Game> games;
    for (int size : {7, 15, 20}) {
        std::mt19937 rng(static_cast<unsigned>(size) * 7u);
        for (int n = 0; n < 6; ++n) {
            Board b(size);
            Game g{size, {}};
            int stones = 4 + n * 9 % (size * size / 3);
            for (int i = 0; i < stones; ++i) {
                int p = b.points()[rng() % b.points().size()];
                Stone c = b.stones() % 2 ? WHITE : BLACK;
                if (!b.empty(p) || b.threat(p, c) == T_FIVE) continue;
                b.place(p, c);
                g.second.push_back(p);
            }
            games.push_back(g);
        }
    }
    return games;
}

Board replay(const Game& g) {
    Board b(g.first);
    for (int p : g.second) b.place(p, b.stones() % 2 ? WHITE : BLACK);
    return b;
}

struct ShapeCase {
    const char* row; // y = 7 of a 15x15 board: O white, X black
    int x;           // the empty point asked about, for white, along the row
    Shape expected;
};

class LineShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(LineShape, OfWhiteAlongTheRow) {
    const ShapeCase& c = GetParam();
    Board b = brain_test::rowBoard(c.row);
    EXPECT_EQ(b.shape(pointIndex(c.x, 7), 0, WHITE), c.expected) << c.row << " at " << c.x;
}

// A split shape is one whose stones are not a single run through the point.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LineShape,
    ::testing::Values(ShapeCase{"....OO.........", 6, S_F3}, ShapeCase{"....OO.........", 7, S_F3X},
                      ShapeCase{"....O..........", 5, S_F2}, ShapeCase{"....O..........", 6, S_F2X},
                      ShapeCase{"...XOOO........", 7, S_B4}, ShapeCase{"...XOOO........", 8, S_B4X},
                      ShapeCase{"...XOO.........", 7, S_B3X},
                      ShapeCase{"X.OO.X.........", 1, S_NONE},
                      ShapeCase{"...OO.OO.......", 5, S_F5},
                      ShapeCase{"....OOO........", 7, S_F4}));

struct LevelCase {
    const char* row; // y = 7 of a 15x15 board: O white, X black
    Threat strongest;
};

class ThreatLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ThreatLevel, OfWhiteOverTheBoard) {
    const LevelCase& c = GetParam();
    Board b = brain_test::rowBoard(c.row);
    EXPECT_EQ(eval::threatLevel(b, WHITE), c.strongest) << c.row;
}

INSTANTIATE_TEST_SUITE_P(Levels, ThreatLevel,
                         ::testing::Values(LevelCase{"...X...........", T_NONE},
                                           LevelCase{"....OO.........", T_F3},
                                           LevelCase{"...XOOO........", T_B4},
                                           LevelCase{"....OOO........", T_FLEX4}));

struct CrowdCase {
    const char* row; // y = 7 of a 15x15 board: O white, X black
    Threat threat;
    int level; // of white's points of that class: 0 none, then one, two, three or more
};

class Crowd : public ::testing::TestWithParam<CrowdCase> {};

// A class's crowd is one cell at its level, white's own as the side to move and
// negated as the side waiting.
TEST_P(Crowd, OfWhitesPointsOfAClass) {
    const CrowdCase& c = GetParam();
    Board b = brain_test::rowBoard(c.row);
    for (int role : {eval::MOVER, eval::WAITER}) {
        auto f = eval::features(b, role == eval::MOVER ? WHITE : BLACK);
        for (int level = 1; level <= eval::kCrowdLevels; ++level) {
            int want = level != c.level ? 0 : role == eval::MOVER ? 1 : -1;
            EXPECT_EQ(f[eval::crowdFeature(role, c.threat, level)], want)
                << c.row << " role " << role << " level " << level;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Crowd,
                         ::testing::Values(CrowdCase{"...X...........", T_F3, 0},
                                           CrowdCase{"...XOOO........", T_B4, 2},
                                           CrowdCase{"....OOO........", T_FLEX4, 2},
                                           CrowdCase{"....OO.........", T_F3, 3},
                                           CrowdCase{"....OO....O....", T_F3, 3}));

long dot(const eval::Features& f, const eval::Weights& w) {
    auto p = eval::params(w);
    double sum = 0;
    for (size_t i = 0; i < f.size(); ++i) sum += f[i] * p[i];
    return static_cast<long>(sum);
}

// The tuner fits the score through the features, and rebuilds the tables from its
// weights: both must give the engine's score exactly.
TEST(Evaluation, FeaturesAndRebuiltTablesGiveTheScore) {
    eval::Weights changed = eval::kHandWeights;
    changed.tempo = 120;
    changed.line[eval::WAITER][S_F3] = 1000;
    changed.threat[eval::MOVER][T_F3] = -50;
    changed.pair[eval::MOVER][S_F3][S_F2] = 700;
    changed.pair[eval::WAITER][S_F1][S_F1] = -30;
    changed.crowd[eval::MOVER][T_F3][2] = 400;
    changed.crowd[eval::WAITER][T_F3][0] = -90;
    changed.crowd[eval::WAITER][T_B4][1] = 250;
    for (const eval::Weights& w : {eval::kWeights, eval::kHandWeights, changed}) {
        eval::load(w, eval::kAsFitted);
        for (const Game& g : randomGames()) {
            Board b = replay(g);
            for (Stone me : {BLACK, WHITE}) {
                long v = dot(eval::features(b, me), w) / eval::kUnit;
                if (std::abs(v) < w.limit) {
                    EXPECT_EQ(eval::evaluate(b, me), v);
                }
            }
        }
    }
    eval::load(eval::kWeights);
}

// The parameters of one group: [begin, end) in the features' order.
struct ScaleCase {
    const char* group;
    eval::Scales scales;
    int begin, end;
    int percent; // what the group's share becomes
};

eval::Scales with(int eval::Scales::*field, int v) {
    eval::Scales s = eval::kAsFitted;
    s.*field = v;
    return s;
}

eval::Scales withRole(int (eval::Scales::*field)[2], int role, int v) {
    eval::Scales s = eval::kAsFitted;
    (s.*field)[role] = v;
    return s;
}

constexpr int kLines = 0, kThreats = S_COUNT, kPairs = int{S_COUNT} + int{T_COUNT};
constexpr int kWaiter = eval::kRoleFeatures, kInitiative = 2 * eval::kRoleFeatures;

const ScaleCase kScaleCases[] = {
    {"lines, mover", withRole(&eval::Scales::line, eval::MOVER, 200), kLines, kThreats, 200},
    {"lines, waiter", withRole(&eval::Scales::line, eval::WAITER, 200), kWaiter + kLines,
     kWaiter + kThreats, 200},
    {"threats, mover", withRole(&eval::Scales::threat, eval::MOVER, 200), kThreats, kPairs, 200},
    {"threats, waiter", withRole(&eval::Scales::threat, eval::WAITER, 200), kWaiter + kThreats,
     kWaiter + kPairs, 200},
    {"pairs, mover", withRole(&eval::Scales::pair, eval::MOVER, 200), kPairs, kWaiter, 200},
    {"pairs, waiter", withRole(&eval::Scales::pair, eval::WAITER, 200), kWaiter + kPairs,
     kInitiative, 200},
    {"initiative", with(&eval::Scales::initiative, 200), kInitiative, eval::kFeatures - 1, 200},
    {"tempo", with(&eval::Scales::tempo, 200), eval::kFeatures - 1, eval::kFeatures, 200},
    {"lines, mover, left out", withRole(&eval::Scales::line, eval::MOVER, 0), kLines, kThreats, 0},
    {"initiative, left out", with(&eval::Scales::initiative, 0), kInitiative, eval::kFeatures - 1,
     0},
};

// A scale multiplies its own group's share of the score and nothing else's.
TEST(Evaluation, AScaleChangesOnlyItsGroupsShare) {
    const auto p = eval::params(eval::kWeights);
    for (const ScaleCase& c : kScaleCases) {
        SCOPED_TRACE(c.group);
        eval::load(eval::kWeights, c.scales);
        bool reached = false;
        for (const Game& g : randomGames()) {
            Board b = replay(g);
            for (Stone me : {BLACK, WHITE}) {
                auto f = eval::features(b, me);
                double all = 0, share = 0;
                for (int i = 0; i < eval::kFeatures; ++i) {
                    all += f[size_t(i)] * p[size_t(i)];
                    if (i >= c.begin && i < c.end) share += f[size_t(i)] * p[size_t(i)];
                }
                long v = static_cast<long>(all + share * (c.percent - 100) / 100) / eval::kUnit;
                reached |= share != 0;
                if (std::abs(v) < eval::kWeights.limit) {
                    EXPECT_EQ(eval::evaluate(b, me), v);
                }
            }
        }
        EXPECT_TRUE(reached) << "no position has a share of the group";
    }
    eval::load(eval::kWeights);
}

// At 100 every weight is as the tool wrote it.
TEST(Evaluation, ScalesOfAHundredKeepTheFit) {
    for (const eval::Weights& w : {eval::kWeights, eval::kHandWeights})
        EXPECT_EQ(eval::params(eval::scaled(w, eval::kAsFitted)), eval::params(w));
}

// The board keeps a colour's sums as the side to move and as the side waiting in
// the two halves of one number: even at the tuner's largest scales a full board of
// the largest point values stays within a half.
TEST(Evaluation, SumsFitTheirHalfOfAPackedNumber) {
    const int most = eval::kMaxScale;
    const eval::Scales largest{{most, most}, {most, most}, {most, most}, most, most};
    for (const eval::Weights& w : {eval::kWeights, eval::kHandWeights}) {
        eval::load(w, largest);
        long top = 0;
        for (int key = 0; key < kPointKeys; ++key) {
            eval::Packed v = eval::value(eval::point(key));
            top = std::max({top, std::labs(eval::mover(v)), std::labs(eval::waiter(v))});
        }
        EXPECT_LT(top * kMaxMoves, long{INT32_MAX});
    }
    eval::load(eval::kWeights);
}

// A point's threat and value are read by the set of its shapes: keys share a set
// only when their shapes are the same four, and every key's set gives the threat
// and the weights of its own shapes, under scales that tell the groups apart.
TEST(Evaluation, APointsSetGivesItsOwnThreatAndValue) {
    const eval::Scales scales{{100, 130}, {70, 160}, {120, 90}, 100, 100};
    for (const eval::Weights& fitted : {eval::kWeights, eval::kHandWeights}) {
        eval::load(fitted, scales);
        const eval::Weights w = eval::scaled(fitted, scales);
        std::vector<int> shapesOfSet(eval::kShapeSets, -1);
        for (int key = 0; key < kPointKeys; ++key) {
            const eval::PointEntry e = eval::point(key);
            ASSERT_LT(e.set, eval::kShapeSets) << key;
            const eval::PointClasses c = eval::classesOf(key);
            uint8_t sorted[4];
            std::copy(std::begin(c.shape), std::end(c.shape), sorted);
            std::sort(sorted, sorted + 4);
            int& seen = shapesOfSet[e.set];
            if (seen < 0) seen = pointKey(sorted);
            ASSERT_EQ(seen, pointKey(sorted)) << key;
            int32_t v[2];
            for (int r = 0; r < 2; ++r) {
                v[r] = w.threat[r][c.threat] + w.pair[r][c.strongest][c.second];
                for (uint8_t shape : c.shape) v[r] += w.line[r][shape];
            }
            ASSERT_EQ(eval::threat(e), c.threat) << key;
            ASSERT_EQ(eval::value(e), eval::pack(v[eval::MOVER], v[eval::WAITER])) << key;
        }
    }
    eval::load(eval::kWeights);
}

// A packed sum gives back both of its halves, of either sign.
TEST(Evaluation, PackedValuesSumAsTheirHalves) {
    const std::pair<int32_t, int32_t> values[] = {{5, -7},     {-5, 7},      {-1, -1},
                                                  {123456, 0}, {0, -123456}, {-40000000, 39999999}};
    eval::Packed sum = 0;
    long move = 0, wait = 0;
    for (auto [m, w] : values) {
        eval::Packed v = eval::pack(m, w);
        EXPECT_EQ(eval::mover(v), m);
        EXPECT_EQ(eval::waiter(v), w);
        sum += v;
        move += m;
        wait += w;
        EXPECT_EQ(eval::mover(sum), move);
        EXPECT_EQ(eval::waiter(sum), wait);
    }
}

} // namespace

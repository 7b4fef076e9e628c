#include "board.h"
#include "eval.h"
#include "support.h"

#include <gtest/gtest.h>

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

long dot(const eval::Features& f, const eval::Weights& w) {
    auto p = eval::params(w);
    double sum = 0;
    for (size_t i = 0; i < f.size(); ++i) sum += f[i] * p[i];
    return static_cast<long>(sum);
}

// What the combinations add, counted afresh from each empty point's shapes.
long combinationsPart(const Board& b, Stone me, const eval::Weights& w) {
    long sum = 0;
    const Stone sides[2] = {me, other(me)};
    for (int p : b.points()) {
        if (!b.empty(p)) continue;
        for (int r = 0; r < 2; ++r) {
            uint8_t s[4];
            for (int d = 0; d < 4; ++d) s[d] = b.shape(p, d, sides[r]);
            for (int i = 0; i < w.combinationCount; ++i)
                if (eval::combinationKey(w.combinations[i].shapes) == eval::combinationKey(s))
                    sum +=
                        r == eval::MOVER ? w.combinations[i].value[r] : -w.combinations[i].value[r];
        }
    }
    return sum;
}

// The tuner fits the score through the features and the combinations, and
// rebuilds the tables from its weights: both must give the engine's score exactly.
TEST(Evaluation, FeaturesAndRebuiltTablesGiveTheScore) {
    eval::Weights changed = eval::kHandWeights;
    changed.tempo = 120;
    changed.line[eval::WAITER][S_F3] = 1000;
    changed.threat[eval::MOVER][T_F3] = -50;
    changed.pair[eval::MOVER][S_F3][S_F2] = 700;
    changed.pair[eval::WAITER][S_F1][S_F1] = -30;
    const eval::Combination extra[] = {{{S_F2, S_F1, S_B1, S_NONE}, {900, -400}},
                                       {{S_F1, S_F1, S_NONE, S_NONE}, {-70, 260}}};
    changed.combinations = extra;
    changed.combinationCount = 2;
    for (const eval::Weights& w : {eval::kWeights, eval::kHandWeights, changed}) {
        eval::load(w);
        for (const Game& g : randomGames()) {
            Board b = replay(g);
            for (Stone me : {BLACK, WHITE}) {
                long v = (dot(eval::features(b, me), w) + combinationsPart(b, me, w)) / eval::kUnit;
                if (std::abs(v) < w.limit) {
                    EXPECT_EQ(eval::evaluate(b, me), v);
                }
            }
        }
    }
    eval::load(eval::kWeights);
}

// A combination corrects every order of its four shapes and nothing else, and
// leaves the move order as it was.
TEST(Evaluation, CombinationsCorrectTheirShapesInAnyOrder) {
    eval::Weights with = eval::kHandWeights;
    const eval::Combination extra[] = {{{S_F3, S_F2, S_NONE, S_NONE}, {5000, -700}}};
    with.combinations = extra;
    with.combinationCount = 1;
    std::vector<eval::PointValue> before;
    eval::load(eval::kHandWeights);
    for (int key = 0; key < kPointKeys; ++key) before.push_back(eval::point(key));
    eval::load(with);
    int corrected = 0;
    for (int key = 0; key < kPointKeys; ++key) {
        uint8_t s[4];
        for (int d = 0, k = key; d < 4; ++d, k /= S_COUNT) s[d] = static_cast<uint8_t>(k % S_COUNT);
        bool ours = eval::combinationKey(s) == eval::combinationKey(extra[0].shapes);
        corrected += ours;
        const eval::PointValue& was = before[static_cast<size_t>(key)];
        EXPECT_EQ(eval::point(key).move - was.move, ours ? 5000 : 0) << key;
        EXPECT_EQ(eval::point(key).wait - was.wait, ours ? -700 : 0) << key;
        EXPECT_EQ(eval::point(key).order, was.order) << key;
    }
    EXPECT_EQ(corrected, 12); // 4! / 2! orders of F3, F2 and two dead lines
    eval::load(eval::kWeights);
}

} // namespace

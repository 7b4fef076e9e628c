// The move generator: what each point is for the side to move, and which points a
// node may choose from when the opponent threatens.
#include "movegen.h"
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

using namespace mivo;
using brain_test::Point;

struct StageCase {
    const char* name;
    const char* stones; // O to move
    Point at;
    Stage expected;
};

void PrintTo(const StageCase& c, std::ostream* os) {
    *os << c.name;
}

class StageOf : public ::testing::TestWithParam<StageCase> {};

TEST_P(StageOf, NamesWhatTheMoveIsFor) {
    const StageCase& c = GetParam();
    Engine e;
    setUp(e, 15, c.stones);
    EXPECT_EQ(MoveGen(e.board()).stageOf(pointIndex(c.at.x, c.at.y), kOwn), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Points, StageOf,
    ::testing::Values(
        StageCase{"block_five", "X 3,3 4,3 5,3 6,3 O 7,7 8,7 9,7", {7, 3}, S_BLOCK_FIVE},
        StageCase{"our_four", "O 7,7 8,7 9,7 X 1,1 2,2 3,3", {10, 7}, S_FOUR},
        StageCase{"four_beats_their_four", "O 7,7 8,7 9,7 X 10,6 10,8 10,9", {10, 7}, S_FOUR},
        StageCase{"their_four_point", "X 3,3 4,3 5,3 O 7,7 12,12", {6, 3}, S_DEFENCE},
        StageCase{"our_open_three", "O 7,7 8,7 X 1,1 2,2", {9, 7}, S_BUILD},
        StageCase{"their_open_three", "X 7,7 8,7 O 1,1 2,2", {9, 7}, S_BUILD},
        StageCase{"lone_neighbour", "O 7,7 X 1,1", {8, 8}, S_QUIET}));

struct NodeCase {
    const char* name;
    const char* stones;  // O to move
    const char* allowed; // every point the node may choose from, as "x,y"; "*": all
};

void PrintTo(const NodeCase& c, std::ostream* os) {
    *os << c.name;
}

class NodeMoves : public ::testing::TestWithParam<NodeCase> {};

TEST_P(NodeMoves, AreLimitedToTheAnswersOfAThreat) {
    const NodeCase& c = GetParam();
    Engine e;
    setUp(e, 15, c.stones);
    std::vector<ScoredMove> moves;
    MoveGen(e.board()).node(kOwn, moves, [](int) { return 0; });
    std::vector<int> got, want;
    for (const ScoredMove& m : moves) got.push_back(m.move);
    if (std::string(c.allowed) == "*")
        want.assign(e.board().points().begin(), e.board().points().end());
    else
        for (Point p : parseStones(c.allowed).own) want.push_back(pointIndex(p.x, p.y));
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    Threats, NodeMoves,
    ::testing::Values(NodeCase{"five_only_the_block", "X 3,3 4,3 5,3 6,3 O 2,3 8,7 9,7", "7,3"},
                      // An open three of X: the points of its fours, and O's own four points.
                      NodeCase{"open_three_fours_and_defences",
                               "X 5,3 6,3 7,3 O 9,9 10,9 11,9 0,14",
                               "3,3 4,3 8,3 9,3 8,9 12,9 7,9 13,9"},
                      NodeCase{"empty_board_every_point", "", "*"}));

// The generator puts first the move the search's order would pick first, so that
// the search need not look for it: with ties anywhere in the list, and on each
// kind of node.
TEST(NodeMoves, FirstIsTheOneSortedFirst) {
    struct Scorer {
        const char* name;
        int (*score)(int);
    };
    const Scorer scorers[] = {
        {"ties_in_sevens", [](int p) { return p % 7; }},
        {"rising", [](int p) { return p; }},
        {"falling", [](int p) { return -p; }},
        {"all_equal", [](int) { return 0; }},
        {"one_peak_late", [](int p) { return p == pointIndex(9, 9) ? 5 : p % 3 - 100; }},
    };
    const char* positions[] = {
        "X 7,7 8,8 O 7,8 9,9",                // quiet
        "X 5,3 6,3 7,3 O 9,9 10,9 11,9 0,14", // an open three met
        "X 3,3 4,3 5,3 6,3 O 2,3 8,7 9,7",    // a five to block
        "",                                   // nothing near
    };
    for (const char* stones : positions)
        for (const Scorer& s : scorers) {
            Engine e;
            setUp(e, 15, stones);
            std::vector<ScoredMove> moves;
            MoveGen(e.board()).node(kOwn, moves, s.score);
            ASSERT_FALSE(moves.empty());
            std::vector<ScoredMove> sorted = moves;
            sortByOrder(sorted);
            EXPECT_EQ(moves.front().move, sorted.front().move) << stones << ", " << s.name;
        }
}

TEST(MoveGenScan, ThreatsAreListedStrongestFirst) {
    Engine e;
    // O: a four and an open three at once on 10,7; a plain four on 6,7.
    setUp(e, 15, "O 7,7 8,7 9,7 10,4 10,5 10,6 X 6,6 11,7 1,1 2,2");
    std::vector<int> out;
    MoveGen(e.board()).strongest(kOwn, T_B4, out);
    ASSERT_FALSE(out.empty());
    for (size_t i = 1; i < out.size(); ++i)
        EXPECT_GE(e.board().threat(out[i - 1], kOwn), e.board().threat(out[i], kOwn));
    EXPECT_EQ(MoveGen(e.board()).first(kOwn, T_FIVE), -1);
}

// The threat scans read only the points near the stones: a point where a stone
// would make an open three or more must have one of its own within two points
// along that line, whatever the rest of the neighbourhood.
TEST(MoveGenScan, EveryThreatLineHasAStoneWithinTwo) {
    for (int key = 0; key < 1 << 16; ++key)
        for (Stone c : {BLACK, WHITE}) {
            if (kLineOf[patterns::shape(c, static_cast<uint16_t>(key))] < L_F3) continue;
            bool near = false;
            for (int k : {-2, -1, 1, 2}) near = near || (key >> (2 * keySlot(k)) & 3) == c;
            ASSERT_TRUE(near) << "key " << key << ", colour " << int{c};
        }
}

// The solver works a position's fours out from those two moves back, reading again
// only the points a stone reaches: within four of it on one of its lines. No other
// point's threat or value may change as a stone comes.
TEST(MoveGenScan, AStoneChangesOnlyThePointsWithinFourOnItsLines) {
    for (int size : {15, 20}) {
        std::mt19937 rng(static_cast<unsigned>(size));
        Board b(size);
        for (int step = 0; step < 120 && !b.full(); ++step) {
            int stone;
            do stone = b.points()[rng() % b.points().size()];
            while (!b.empty(stone));
            Board before = b;
            b.place(stone, step % 2 ? WHITE : BLACK);
            for (int p : b.points()) {
                if (!b.empty(p)) continue;
                int dx = pointX(p) - pointX(stone), dy = pointY(p) - pointY(stone);
                bool reached = std::abs(dx) <= 4 && std::abs(dy) <= 4 &&
                               (dx == 0 || dy == 0 || dx == dy || dx == -dy);
                if (reached) continue;
                for (Stone c : {BLACK, WHITE}) {
                    ASSERT_EQ(b.threat(p, c), before.threat(p, c)) << size << " " << step;
                    ASSERT_EQ(b.value(p, c), before.value(p, c)) << size << " " << step;
                }
            }
        }
    }
}

// The search's order: the highest first, and among equals the earlier point, as
// a stable sort of the generator's board order leaves them; picked one by one,
// the same order.
TEST(MoveOrder, HighestFirstTiesInBoardOrder) {
    struct Case {
        const char* name;
        std::vector<ScoredMove> moves;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"distinct", {{40, 1}, {41, 7}, {42, 3}}, {41, 42, 40}},
        {"ties", {{40, 5}, {41, 9}, {42, 5}, {43, 9}, {44, 5}}, {41, 43, 40, 42, 44}},
        {"all_equal", {{40, 0}, {41, 0}, {42, 0}, {43, 0}}, {40, 41, 42, 43}},
        {"negative", {{40, -3}, {41, 2}, {42, -3}, {43, -1}}, {41, 43, 40, 42}},
        {"one", {{40, 2}}, {40}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<ScoredMove> moves = c.moves;
        sortByOrder(moves);
        std::vector<int> got;
        for (const ScoredMove& m : moves) got.push_back(m.move);
        EXPECT_EQ(got, c.expected) << c.name;
        std::vector<ScoredMove> picked = c.moves;
        got.clear();
        for (size_t i = 0; i < picked.size(); ++i) {
            pickByOrder(picked, i);
            got.push_back(picked[i].move);
        }
        EXPECT_EQ(got, c.expected) << c.name << ", picked";
    }
}

} // namespace

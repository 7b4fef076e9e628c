// The search alone, without the root solvers in front of it: wins and defences it
// must find at a fixed depth.
#include "support.h"

#include "search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace brain_test;

struct Case {
    const char* name;
    int size;
    const char* stones; // O to move
    const char* accepted;
    bool won; // a proven win must be seen; the defences may lose later all the same
};

struct Outcome {
    Point move;
    int score;
};

struct Searched {
    mivo::SearchOutcome out;
    mivo::SearchCounts counts;
};

Searched searchTo(int size, const char* stones, int depth, const mivo::SearchSettings& settings) {
    mivo::Board board(size);
    Stones s = parseStones(stones);
    for (Point p : s.opponent) board.place(mivo::pointIndex(p.x, p.y), mivo::kOpponent);
    for (Point p : s.own) board.place(mivo::pointIndex(p.x, p.y), mivo::kOwn);
    mivo::TranspositionTable tt;
    EXPECT_TRUE(tt.resize(size_t{1} << 22));
    mivo::Budget budget;
    budget.start(-1, 0);
    mivo::Search search(board, tt, budget);
    search.configure(settings);
    mivo::SearchRequest request;
    request.us = mivo::kOwn;
    request.maxDepth = depth;
    mivo::SearchOutcome out = search.run(request);
    return {out, search.counts()};
}

Outcome searchTo(const Case& c, int depth, const mivo::SearchSettings& settings) {
    mivo::SearchOutcome out = searchTo(c.size, c.stones, depth, settings).out;
    return {{mivo::pointX(out.move), mivo::pointY(out.move)}, out.score};
}

// Singular tests from shallow depths, so that the small fixtures meet many.
mivo::SearchSettings shallowSingular() {
    mivo::SearchSettings s;
    s.seMinDepth = 3;
    return s;
}

constexpr Case kCases[] = {
    {"four_three", 15, "O 7,7 8,7 9,7 10,8 10,9 X 6,7 3,3 12,12", "10,7", true},
    {"double_three", 15, "O 5,7 6,7 7,5 7,6 X 2,2 12,12 3,12 12,3", "7,7", true},
    {"double_three_near_edge", 20, "O 1,7 1,8 2,10 3,11 X 10,10 12,12 14,4", "1,9", true},
    {"open_three_one_save", 15, "X 6,7 7,7 8,7 9,8 9,9 O 2,12 3,12 12,2 12,4", "9,7", false},
    {"three_by_the_wall", 15, "X 1,7 2,7 3,7 O 9,9", "0,7 4,7 5,7", false},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class SearchFinds : public ::testing::TestWithParam<Case> {};

TEST_P(SearchFinds, TheMoveThatHolds) {
    const Case& c = GetParam();
    // The default root window, one so narrow that each iteration is searched again,
    // and singular tests at nearly every node.
    mivo::SearchSettings narrow;
    narrow.aspirationDepth = 2;
    narrow.aspirationDelta = 1;
    for (int depth : {6, 8})
        for (const mivo::SearchSettings& settings :
             {mivo::SearchSettings{}, narrow, shallowSingular()}) {
            Outcome got = searchTo(c, depth, settings);
            auto accepted = parseStones(c.accepted).own;
            EXPECT_NE(std::find(accepted.begin(), accepted.end(), got.move), accepted.end())
                << "depth " << depth << ", window " << settings.aspirationDelta
                << ", singular from " << settings.seMinDepth << ": played " << text(got.move);
            if (c.won) {
                EXPECT_GE(got.score, mivo::kMate) << "depth " << depth;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Positions, SearchFinds, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Middle games where some hash moves stand alone and some do not.
constexpr const char* kMiddleGames[] = {
    "X 8,6 7,5 6,4 10,7 O 7,7 6,5 8,4 9,7",
    "X 8,8 9,7 10,6 7,10 5,9 5,7 O 7,7 9,6 10,8 7,9 6,8 10,9",
    "X 6,7 5,8 5,10 6,10 8,8 4,10 O 7,7 9,4 4,9 6,6 5,9 6,8",
};

// A search without the hash move that took the node's own entry would meet the
// hash move's bound there and fail high every time: nothing would be extended.
TEST(SingularTest, ExtendsSomeHashMovesAndCutsSomeNodes) {
    for (const char* stones : kMiddleGames) {
        SCOPED_TRACE(stones);
        mivo::SearchCounts n = searchTo(15, stones, 10, shallowSingular()).counts;
        EXPECT_GT(n.extensions, 0u);
        EXPECT_GT(n.multiCuts, 0u);
        EXPECT_LT(n.extensions + n.multiCuts, n.singularTests);
    }
}

// The expected node types alternate below a principal node's later moves: nodes
// expected to fail high must do so clearly more often than the others (about 74%
// against 52% over these games), which a flag passed down unchanged or inverted
// would not show. Counted over all the games: in a single one the rates move with
// the evaluation (one of them came to 69% against 60%).
TEST(NodeTypeTest, ExpectedCutNodesFailHighMoreOften) {
    uint64_t cut = 0, cutHigh = 0, all = 0, allHigh = 0;
    for (const char* stones : kMiddleGames) {
        mivo::SearchCounts n = searchTo(15, stones, 10, mivo::SearchSettings{}).counts;
        cut += n.cutNodes;
        cutHigh += n.cutNodesHigh;
        all += n.allNodes;
        allHigh += n.allNodesHigh;
    }
    ASSERT_GT(cut, 0u);
    ASSERT_GT(all, 0u);
    double cutRate = static_cast<double>(cutHigh) / static_cast<double>(cut);
    double allRate = static_cast<double>(allHigh) / static_cast<double>(all);
    EXPECT_GT(cutRate, allRate + 0.1);
}

// The earlier moves a history table is read by: from the game's own stones at the
// root and the ply after it, from the line deeper down, and nothing for a pass or
// before the game's first stone. The line: the root move, a pass, then a move.
struct Earlier {
    const char* name;
    int gameStones; // of kGame, in order
    int ply, back;
    int expected; // a point of kGame or kLine, or -1
};

constexpr int kGame[] = {mivo::pointIndex(7, 7), mivo::pointIndex(8, 8), mivo::pointIndex(6, 8)};
constexpr int kLine[] = {mivo::pointIndex(9, 9), -1, mivo::pointIndex(5, 9)};

constexpr Earlier kEarlier[] = {
    {"first_stone_of_the_game", 0, 0, 1, -1},
    {"first_stone_two_back", 0, 0, 2, -1},
    {"second_stone_two_back", 1, 0, 2, -1},
    {"root_the_opponent's_last", 3, 0, 1, kGame[2]},
    {"root_our_own_last", 3, 0, 2, kGame[1]},
    {"after_the_root_move", 3, 1, 1, kLine[0]},
    {"after_the_root_move_two_back", 3, 1, 2, kGame[2]},
    {"after_a_pass", 3, 2, 1, -1},
    {"two_after_the_root_move", 3, 2, 2, kLine[0]},
    {"our_own_pass", 3, 3, 2, -1},
    {"after_our_pass", 3, 3, 1, kLine[2]},
};

TEST(PlayedLine, GivesTheMoveBackPliesBefore) {
    for (const Earlier& c : kEarlier) {
        mivo::Board board(15);
        mivo::Stone side = mivo::BLACK;
        for (int i = 0; i < c.gameStones; ++i, side = mivo::other(side))
            board.place(kGame[i], side);
        mivo::PlayedLine line;
        for (int ply = 0; ply < c.ply; ++ply, side = mivo::other(side)) {
            line.set(ply, kLine[ply]);
            if (kLine[ply] >= 0) board.place(kLine[ply], side);
        }
        EXPECT_EQ(line.earlier(board, c.ply, c.back), c.expected) << c.name;
    }
}

// A node's moves before any history: a four, a defence or the block of a five by
// the point's value, the rest from the first stage ordered by the policy on by its
// table, at the settings' scale and offset; ties by the lower point.
TEST(Search, OrdersBuildsAndQuietMovesByThePolicy) {
    mivo::Board board(15);
    // Each side has a closed three and the first an open two: fours, defences,
    // builds and quiet moves, and no open four to make, which would leave only
    // the fours and defences.
    Stones s = parseStones("X 5,7 6,7 7,7 4,9 10,11 11,12 O 4,7 5,9 6,9 7,9 10,5");
    for (Point p : s.opponent) board.place(mivo::pointIndex(p.x, p.y), mivo::kOpponent);
    for (Point p : s.own) board.place(mivo::pointIndex(p.x, p.y), mivo::kOwn);
    mivo::MoveGen gen(board);
    const mivo::Stone me = mivo::kOwn, opp = mivo::other(me);
    struct Order {
        int stage, perNat, offset;
    };
    for (Order o : {Order{mivo::S_BUILD, 97, -250}, Order{mivo::S_QUIET, 143, 1604},
                    Order{mivo::S_QUIET + 1, 143, 1604}}) {
        mivo::SearchSettings set;
        set.policyStage = o.stage;
        set.policyPerNat = o.perNat;
        set.policyOffset = o.offset;
        auto units = [&](mivo::eval::PolicySide side, int p, mivo::Stone c) {
            return std::lround(
                mivo::eval::policyValue(mivo::eval::kPolicy, side, board.shapeKey(p, c)) *
                static_cast<double>(o.perNat) / mivo::eval::kPolicyUnit);
        };
        std::vector<std::pair<long, int>> expected;
        bool seen[mivo::S_QUIET + 1] = {};
        for (int p : board.points()) {
            if (!board.empty(p) || !board.near(p)) continue;
            int stage = gen.stageOf(p, me);
            seen[stage] = true;
            long order =
                stage >= o.stage
                    ? units(mivo::eval::OWN, p, me) + o.offset + units(mivo::eval::THEIRS, p, opp)
                    : board.value(p, me) * set.orderOwn + board.value(p, opp) * set.orderTheirs;
            expected.emplace_back(-order, p);
        }
        EXPECT_TRUE(seen[mivo::S_FOUR] && seen[mivo::S_DEFENCE] && seen[mivo::S_BUILD] &&
                    seen[mivo::S_QUIET]);
        std::sort(expected.begin(), expected.end());
        mivo::TranspositionTable tt;
        ASSERT_TRUE(tt.resize(size_t{1} << 16));
        mivo::Budget budget;
        mivo::Search search(board, tt, budget);
        search.configure(set);
        std::vector<int> order = search.orderedCandidates(me, -1, 0);
        ASSERT_EQ(order.size(), expected.size()) << o.stage;
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(order[i], expected[i].second) << "stage " << o.stage << ", place " << i;
    }
}

} // namespace

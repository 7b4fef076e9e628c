#include "board.h"
#include "fit.h"
#include "movegen.h"
#include "policy.h"
#include "search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tune;
using mivo::eval::OWN;
using mivo::eval::THEIRS;

int key(std::vector<int> shapes) {
    shapes.resize(4, mivo::S_NONE);
    uint8_t s[4];
    for (int d = 0; d < 4; ++d) s[d] = static_cast<uint8_t>(shapes[static_cast<size_t>(d)]);
    return mivo::pointKey(s);
}

// Positions whose played moves come in the true policy's proportions: the fit must
// find the differences of the scores within each candidate set, which is all the
// choices can tell.
TEST(Policy, FitRecoversTheScoresOfChosenMoves) {
    using mivo::S_B1, mivo::S_B2, mivo::S_F2, mivo::S_B3, mivo::S_F3, mivo::S_B4;
    const std::vector<std::vector<std::pair<int, int>>> sets = {
        {{key({S_F3}), key({})},
         {key({S_B2, S_B1}), key({S_F3})},
         {key({}), key({S_B4})},
         {key({S_F2, S_F2}), key({S_B1})}},
        {{key({S_B3, S_F2}), key({S_F2})},
         {key({S_B1}), key({S_B3, S_B3})},
         {key({S_F3}), key({S_B4})}},
        {{key({S_B4, S_F2}), key({})},
         {key({S_F2, S_F2}), key({S_F2, S_F2})},
         {key({S_B2, S_B1}), key({S_B2})},
         {key({}), key({S_F3})},
         {key({S_B1}), key({})}},
    };
    mivo::eval::Policy truth{};
    truth.line[OWN][S_F3] = 150;
    truth.line[OWN][S_B4] = 90;
    truth.line[THEIRS][S_F3] = 120;
    truth.line[THEIRS][S_B4] = 210;
    truth.line[THEIRS][S_B3] = -40;
    truth.threat[OWN][mivo::T_F3] = 60;
    truth.pair[OWN][S_F2][S_F2] = 80;
    truth.pair[THEIRS][S_F2][S_F2] = -70;
    KeyScores real = keyScores(paramsOf(truth));
    auto score = [](const KeyScores& k, std::pair<int, int> c) {
        return k.own[static_cast<size_t>(c.first)] + k.theirs[static_cast<size_t>(c.second)];
    };
    Choices c;
    for (const auto& set : sets) {
        std::vector<std::pair<uint16_t, uint16_t>> keys;
        double sum = 0;
        for (auto k : set) {
            keys.emplace_back(k.first, k.second);
            sum += std::exp(score(real, k));
        }
        for (size_t j = 0; j < set.size(); ++j)
            for (long n = std::lround(2000 * std::exp(score(real, set[j])) / sum); n > 0; --n)
                c.add(keys, j, mivo::S_QUIET);
    }
    KeyScores found = keyScores(fitPolicy(c, 1e-9, 2));
    for (const auto& set : sets)
        for (size_t j = 1; j < set.size(); ++j)
            EXPECT_NEAR(score(found, set[j]) - score(found, set[0]),
                        score(real, set[j]) - score(real, set[0]), 0.02)
                << j;
    EXPECT_LT(evaluate(c, found).crossEntropy, evaluate(c, keyScores({})).crossEntropy);
}

TEST(Policy, WrittenTableReadsBack) {
    std::mt19937 rng(3);
    PolicyParams p;
    for (double& v : p) v = static_cast<int>(rng() % 2001) / 100.0 - 10;
    mivo::eval::Policy written = policyOf(p, 337), back{};
    std::string source = policySource(written, "a header line\nand another");
    ASSERT_TRUE(readPolicySource(source, back));
    EXPECT_EQ(paramsOf(back), paramsOf(written));
    EXPECT_EQ(back.orderPerNat, 337);
    for (size_t j = 0; j < p.size(); ++j) EXPECT_NEAR(paramsOf(back)[j], p[j], 0.005) << j;
    EXPECT_FALSE(readPolicySource(source.substr(0, source.size() / 2), back));
}

// Only positions where the side to move chose: a ply where the opponent has an
// open four to make, or a five to block, is left out, and the label is the played
// point's place among the candidates.
TEST(Policy, ChoicesAreTheUnforcedMovesAfterTheOpening) {
    Game g;
    g.size = 15;
    // Black builds an open three on row 7; white blocks; black makes a four there.
    g.moves = {{7, 7}, {0, 0}, {8, 7}, {0, 14}, {14, 0}, {6, 6}, {9, 7}, {10, 7}, {6, 7}};
    ChoiceSet set = choicesOf({g}, 1, 1000000);
    const Choices& c = set.train.size() ? set.train : set.heldOut;
    // Plies 5 (white, before black's three), 6 (black) and 7 (white, facing the open
    // three, which threatens an open four: forced) and 8 (black): 7 is left out.
    ASSERT_EQ(c.size(), 3u);
    mivo::Board b(15);
    for (size_t ply = 0; ply < 8; ++ply)
        b.place(mivo::pointIndex(g.moves[ply].x, g.moves[ply].y),
                ply % 2 ? mivo::WHITE : mivo::BLACK);
    // The last: black to play 6,7 among its candidates in board order.
    size_t last = c.size() - 1, place = 0, candidates = 0;
    for (int p : b.points())
        if (b.empty(p) && b.near(p)) {
            if (p == mivo::pointIndex(6, 7)) place = candidates;
            ++candidates;
        }
    EXPECT_EQ(c.played[last], place);
    EXPECT_EQ(c.stage[last], mivo::S_FOUR);
    EXPECT_EQ(c.stage[0], mivo::S_QUIET);
    EXPECT_EQ(c.start[last + 1] - c.start[last], candidates);
}

// A game of self-play, as tune-games wrote it.
Game selfPlayGame() {
    Game g;
    std::string error;
    EXPECT_TRUE(
        parseGame("15 1 7,11,16,17,21,25 7,7 6,6 9,9 6,4 9,7 6,5 6,7 8,7 9,8 9,6 8,9 6,3 6,2 "
                  "7,8 6,9 7,9 7,10 6,11 9,10 9,11 8,10 10,5 11,4 10,10 8,11 8,12 5,8 4,7 "
                  "9,12",
                  g, error))
        << error;
    return g;
}

TEST(Labels, ReadBackWithCommentsAndBlankLines) {
    const std::vector<Label> written = {
        {0, 5, {7, 7}}, {12, 6, {0, 19}}, {4294967295u, 399, {19, 0}}};
    std::string text = "# tune-labels --every 7\n\n";
    for (const Label& l : written) text += labelLine(l) + "  # searched\n";
    std::istringstream in(text);
    std::vector<Label> back = readLabels(in);
    ASSERT_EQ(back.size(), written.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].game, written[i].game) << i;
        EXPECT_EQ(back[i].ply, written[i].ply) << i;
        EXPECT_EQ(back[i].move.x, written[i].move.x) << i;
        EXPECT_EQ(back[i].move.y, written[i].move.y) << i;
    }
}

TEST(Labels, BadLineIsRefusedByItsNumberAndReason) {
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"3 7", "not three fields"},
        {"3 7 4,4 4,5", "not three fields"},
        {"-3 7 4,4", "a game that is no number: -3"},
        {"3x 7 4,4", "a game that is no number: 3x"},
        {"99999999999999 7 4,4", "a game that is no number"},
        {"3 -7 4,4", "a ply that is no stone count: -7"},
        {"3 401 4,4", "a ply that is no stone count: 401"},
        {"3 7 4;4", "a move that is no point: 4;4"},
        {"3 7 4,", "a move that is no point: 4,"},
        {"3 7 20,4", "a move that is no point: 20,4"},
        {"3 7 4,4,4", "a move that is no point: 4,4,4"},
    };
    for (const auto& c : cases) {
        std::istringstream in(std::string("0 5 7,7\n# fine\n") + c.line + "\n1 5 7,7\n");
        try {
            readLabels(in);
            ADD_FAILURE() << c.line << ": read";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(std::string("line 3: ") + c.reason, 0), 0u)
                << c.line << ": " << e.what();
        }
    }
}

// The labels stand in for the played moves at their positions; a label that does
// not fit its game is refused, not fitted.
TEST(Labels, ChoicesTakeTheLabelAndRefuseOnesThatDoNotFit) {
    const std::vector<Game> games = {selfPlayGame()};
    // Ply 10 (black to move): 10,10 is a candidate there that was not played.
    ChoiceSet deep = labelledChoices(games, {{0, 10, {10, 10}}, {0, 5, {6, 5}}}, 1, 1000000);
    const Choices& c = deep.train.size() ? deep.train : deep.heldOut;
    ASSERT_EQ(c.size(), 2u);
    mivo::Board b(15);
    for (size_t ply = 0; ply < 10; ++ply)
        b.place(mivo::pointIndex(games[0].moves[ply].x, games[0].moves[ply].y),
                ply % 2 ? mivo::WHITE : mivo::BLACK);
    size_t place = 0, candidates = 0;
    for (int p : b.points())
        if (b.empty(p) && b.near(p)) {
            if (p == mivo::pointIndex(10, 10)) place = candidates;
            ++candidates;
        }
    // Sorted by ply: the label at ply 10 is the second.
    EXPECT_EQ(c.played[1], place);
    EXPECT_EQ(c.start[2] - c.start[1], candidates);

    const struct {
        Label label;
        const char* reason;
    } bad[] = {
        {{1, 10, {10, 10}}, "the label of game 1 at ply 10: there are 1 games"},
        {{0, 29, {10, 10}}, "the label of game 0 at ply 29: the game ends before it"},
        // An opening stone, and white facing black's open three.
        {{0, 3, {10, 10}},
         "the label of game 0 at ply 3: not a position where the side to move chose"},
        {{0, 9, {9, 6}},
         "the label of game 0 at ply 9: not a position where the side to move chose"},
        {{0, 10, {7, 7}}, "the label of game 0 at ply 10: 7,7 is not one of its candidates"},
        {{0, 10, {14, 14}}, "the label of game 0 at ply 10: 14,14 is not one of its candidates"},
    };
    for (const auto& t : bad) {
        try {
            labelledChoices(games, {{0, 5, {6, 5}}, t.label}, 1, 1000000);
            ADD_FAILURE() << t.reason << ": taken";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), t.reason);
        }
    }
    try {
        labelledChoices(games, {{0, 10, {10, 10}}, {0, 10, {8, 9}}}, 1, 1000000);
        ADD_FAILURE() << "two labels at one position taken";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "the label of game 0 at ply 10: a second label there");
    }
}

// The positions to label are the policy's, split by game among the parts, and a
// label is the same whatever the engine searched before.
TEST(Labels, TargetsSplitByGameAndLabelsDependOnThePositionAlone) {
    const std::vector<Game> games = {selfPlayGame(), selfPlayGame(), selfPlayGame()};
    ChoiceSet played = choicesOf(games, 1, 1000000);
    std::vector<Label> all = labelTargets(games, 1, 1);
    ASSERT_EQ(all.size(), played.train.size() + played.heldOut.size());
    std::set<std::pair<size_t, int>> seen;
    for (unsigned part = 0; part < 2; ++part)
        for (const Label& l : labelTargets(games, 1, 1, part, 2)) {
            EXPECT_EQ(l.game % 2, part);
            EXPECT_TRUE(seen.insert({l.game, l.ply}).second);
        }
    EXPECT_EQ(seen.size(), all.size());
    std::vector<Label> some = labelTargets(games, 1, 3);
    EXPECT_LT(some.size(), all.size());
    EXPECT_GT(some.size(), 0u);
    auto places = [](const std::vector<Label>& labels) {
        std::set<std::pair<size_t, int>> out;
        for (const Label& l : labels) out.insert({l.game, l.ply});
        return out;
    };
    EXPECT_NE(places(labelTargets(games, 2, 3)), places(some));

    // Forwards on one engine, backwards on another: each position searched after
    // different ones. At this budget the histories left by the others change a move
    // here when they are kept.
    std::vector<Label> first(all.begin(), all.begin() + static_cast<long>(all.size() / 3));
    ASSERT_EQ(first.back().game, 0u);
    auto forwards = std::make_unique<mivo::Engine>(), backwards = std::make_unique<mivo::Engine>();
    std::vector<Label> a, b(first.size());
    for (const Label& t : first) a.push_back(deepLabel(*forwards, games[0], t, 40000));
    for (size_t i = first.size(); i-- > 0;) b[i] = deepLabel(*backwards, games[0], first[i], 40000);
    size_t moved = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(labelLine(a[i]), labelLine(b[i])) << i;
        moved += labelLine(a[i]) != labelLine(first[i]);
    }
    // Not merely the moves played.
    EXPECT_GT(moved, 0u);
}

// A rescored game is the same game with a deeper search's score at each sampled
// position, from nothing learned before: the score depends on the position alone.
TEST(Rescore, EachSampledPositionScoredAloneTheGameKept) {
    const Game g = selfPlayGame();
    Game other;
    std::string error;
    ASSERT_TRUE(parseGame("15 0 5,8 7,7 8,8 6,8 8,6 9,9 8,7 8,5 7,6 5,9", other, error)) << error;
    auto fresh = std::make_unique<mivo::Engine>(), used = std::make_unique<mivo::Engine>();
    rescored(*used, other, 20000);
    Game a = rescored(*fresh, g, 20000), b = rescored(*used, g, 20000);
    EXPECT_EQ(gameLine(a), gameLine(b));
    ASSERT_EQ(a.scores.size(), g.sampled.size());
    Game back;
    ASSERT_TRUE(parseGame(gameLine(a), back, error)) << error;
    EXPECT_EQ(back.scores, a.scores);
    // Up to the scores the line is the game's own.
    std::string line = gameLine(a), before = gameLine(g);
    EXPECT_EQ(line.substr(0, line.find(" |")), before.substr(0, before.find(" |")));
    // Black wins at 29 stones: at 25, white to move, the search sees the loss.
    EXPECT_LE(a.scores.back(), -mivo::kMate);

    Game past = g;
    past.sampled.push_back(static_cast<int>(g.moves.size()) + 1);
    EXPECT_THROW(rescored(*fresh, past, 1000), std::runtime_error);
}

} // namespace

// Learning from lost games: the entry a loss leaves, carried only through its five
// fields as the learned-data file carries it, keeps the same game from being
// lost the same way again.
#include "brain.h"
#include "support.h"
#include "symmetry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace brain_test;

struct Game {
    std::vector<Point> moves;
    bool learnerLost = false;
};

// The teacher opens, after the opening's stones (teacher first) if any; each
// engine sees the other's stones as the opponent's.
Game play(mivo::Engine& learner, mivo::Engine& teacher, uint64_t learnerNodes,
          uint64_t teacherNodes = 60000, const std::vector<Point>& opening = {}) {
    mivo::Limits weak, strong;
    weak.maxNodes = learnerNodes;
    strong.maxNodes = teacherNodes;
    Game g;
    for (size_t i = 0; i < opening.size(); ++i) {
        learner.place(opening[i].x, opening[i].y, i % 2 == 1);
        teacher.place(opening[i].x, opening[i].y, i % 2 == 0);
        g.moves.push_back(opening[i]);
    }
    for (int turn = static_cast<int>(opening.size()); turn < 15 * 15; ++turn) {
        bool teachersTurn = turn % 2 == 0;
        mivo::Engine& mover = teachersTurn ? teacher : learner;
        mivo::Engine& waiter = teachersTurn ? learner : teacher;
        mivo::Choice c = mover.choose(teachersTurn ? strong : weak);
        if (c.x < 0) break;
        mover.place(c.x, c.y, true);
        waiter.place(c.x, c.y, false);
        g.moves.push_back({c.x, c.y});
        if (learner.board().winner() != mivo::EMPTY) break;
    }
    g.learnerLost = learner.board().winner() == mivo::kOpponent;
    return g;
}

TEST(Learning, ALostGameIsNotLostTheSameWayAgain) {
    std::map<int32_t, mivo::LearnedEntry> saved;
    std::vector<std::vector<Point>> lost;
    for (int round = 0; round < 4; ++round) {
        mivo::Engine learner, teacher;
        learner.setDimension(17);
        teacher.setDimension(17);
        for (const auto& [index, entry] : saved) learner.learned().at(index) = entry;
        learner.learnedLoaded = true;
        Game g = play(learner, teacher, 800);
        if (round == 0) {
            ASSERT_TRUE(g.learnerLost) << "the weak side must lose the first game";
        }
        if (!g.learnerLost) break;
        for (const auto& earlier : lost) EXPECT_NE(g.moves, earlier) << "round " << round;
        lost.push_back(g.moves);
        learner.judgeGame();
        int32_t index = learner.pending();
        ASSERT_GE(index, 0);
        learner.judgeGame();
        EXPECT_EQ(learner.pending(), index) << "a game is judged once";
        mivo::LearnedEntry e = learner.learned().get(index);
        EXPECT_EQ(e.fg, mivo::kLostFlag | mivo::kFoldedFlag | 15);
        EXPECT_GE(e.hod, 1);
        saved[index] = e;
    }
    EXPECT_GE(lost.size(), 2u) << "the learner should lose, differently, more than once";
}

// The lost game replayed under a symmetry of the board, up to the move that was
// blamed for it: that move, in its new orientation, is not played again.
TEST(Learning, ALostGameRotatedOrMirroredIsNotLostTheSameWay) {
    mivo::Engine learner, teacher;
    learner.setDimension(17);
    teacher.setDimension(17);
    learner.learnedLoaded = true;
    Game lost = play(learner, teacher, 800);
    ASSERT_TRUE(lost.learnerLost);
    learner.judgeGame();
    mivo::LearnedEntry lesson = learner.learned().get(learner.pending());
    ASSERT_GT(lesson.hod, 0);
    auto blamedAt = static_cast<size_t>(lesson.w & 0xFFFF); // stones before the blamed move
    ASSERT_LT(blamedAt, lost.moves.size());
    ASSERT_EQ(blamedAt % 2, 1u) << "the learner plays second";

    mivo::Limits weak;
    weak.maxNodes = 800;
    for (int symmetry : {5 /* a quarter turn */, 1 /* a mirror */}) {
        auto image = [&](size_t i) {
            return mivo::transform(symmetry, {lost.moves[i].x, lost.moves[i].y}, 15);
        };
        mivo::Engine again;
        again.setDimension(17);
        again.learned().at(learner.pending()) = lesson;
        again.learnedLoaded = true;
        for (size_t i = 0; i < blamedAt; ++i) again.place(image(i).x, image(i).y, i % 2 == 1);
        int blamed = mivo::pointIndex(image(blamedAt).x, image(blamedAt).y);
        std::vector<int> avoided = again.avoided();
        EXPECT_NE(std::find(avoided.begin(), avoided.end(), blamed), avoided.end())
            << "symmetry " << symmetry;
        mivo::Choice c = again.choose(weak);
        EXPECT_NE(mivo::pointIndex(c.x, c.y), blamed) << "symmetry " << symmetry;
    }
}

// A move that won from a position is played there again, in every orientation,
// unless it has since been learned as losing.
TEST(Learning, AMoveThatWonIsPlayedAgainInAnyOrientation) {
    const int n = 15;
    const mivo::Square opponent[] = {{7, 7}, {8, 7}}, own[] = {{7, 8}};
    const mivo::Square won{3, 3}; // far from anything the search would choose
    mivo::PositionKeys keys;
    keys.reset(n);
    for (auto p : opponent) keys.toggle(p.x, p.y, mivo::kOpponent);
    for (auto p : own) keys.toggle(p.x, p.y, mivo::kOwn);
    mivo::Square folded = mivo::transform(keys.firstCanonical(), won, n);
    mivo::LearnedEntry entry{keys.canonical(), 1, static_cast<uint16_t>(folded.y * n + folded.x), 3,
                             mivo::kWonFlag | mivo::kFoldedFlag | n};
    mivo::Limits limits;
    limits.maxNodes = 20000;
    for (int symmetry : {0, 5, 1}) {
        for (bool lostSince : {false, true}) {
            mivo::Engine e;
            e.setDimension(n + 2);
            e.learned().at(1) = entry;
            if (lostSince) {
                mivo::LearnedEntry lost = entry;
                lost.fg = mivo::kLostFlag | mivo::kFoldedFlag | n;
                e.learned().at(2) = lost;
            }
            auto image = [&](mivo::Square p) { return mivo::transform(symmetry, p, n); };
            for (auto p : opponent) e.place(image(p).x, image(p).y, false);
            for (auto p : own) e.place(image(p).x, image(p).y, true);
            mivo::Choice c = e.choose(limits);
            bool replayed = c.x == image(won).x && c.y == image(won).y;
            EXPECT_EQ(replayed, !lostSince) << "symmetry " << symmetry;
            EXPECT_EQ(c.how == mivo::How::Learned, !lostSince) << "symmetry " << symmetry;
        }
    }
}

// The moves the engine's solvers choose before it looks at a learned line.
bool solvedAhead(mivo::How how) {
    using mivo::How;
    return how == How::Five || how == How::Block || how == How::OpenFour || how == How::Vcf ||
           how == How::Vct;
}

// A won game leaves the line it won by: replayed in another orientation, the
// learner plays the move that won and the next moves of the line, as long as the
// opponent answers as before.
TEST(Learning, AWonLineIsPlayedAgainWholeInAnyOrientation) {
    // Openings that no symmetry maps onto themselves, so that each image is another
    // orientation of the same position. Who wins one is up to the search, so the
    // first that the stronger side wins is taken.
    const std::vector<std::vector<Point>> openings = {
        {{7, 7}, {9, 8}, {6, 6}}, {{7, 7}, {8, 9}, {9, 6}},  {{7, 7}, {9, 7}, {6, 8}},
        {{7, 7}, {6, 9}, {9, 8}}, {{7, 7}, {10, 8}, {8, 5}}, {{7, 7}, {8, 10}, {5, 8}}};
    auto winner = std::make_unique<mivo::Engine>();
    Game won;
    for (const auto& opening : openings) {
        winner = std::make_unique<mivo::Engine>();
        mivo::Engine loser;
        winner->setDimension(17);
        loser.setDimension(17);
        winner->learnedLoaded = true;
        won = play(*winner, loser, 60000, 800, opening);
        if (winner->board().winner() == mivo::kOwn) break;
    }
    ASSERT_EQ(winner->board().winner(), mivo::kOwn) << "no opening won";
    winner->judgeGame();
    int32_t index = winner->pending();
    ASSERT_GE(index, 0);
    mivo::LearnedEntry entry = winner->learned().get(index);
    EXPECT_EQ(entry.fg, mivo::kWonFlag | mivo::kFoldedFlag | 15);
    auto from = static_cast<size_t>(entry.w & 0x1FF); // stones before the move that won
    ASSERT_EQ(from % 2, 1u) << "the winner plays second";
    ASSERT_GE(from, 3u) << "a choice of the winner's, after the opening";
    size_t line = mivo::lineOf(entry.w).size();
    ASSERT_GE(line, 2u);
    // Past our last move of the line, short of the five that ended the game, which
    // is played as a five.
    const size_t end = std::min(from + line + 1, won.moves.size() - 1);

    mivo::Limits limits;
    limits.maxNodes = 800; // too few to find the same moves by search
    for (int symmetry : {0, 5, 1}) {
        for (bool deviate : {false, true}) {
            auto image = [&](size_t i) {
                return mivo::transform(symmetry, {won.moves[i].x, won.moves[i].y}, 15);
            };
            mivo::Engine again;
            again.setDimension(17);
            again.learned().at(index) = entry;
            again.learnedLoaded = true;
            for (size_t i = 0; i < from; ++i) again.place(image(i).x, image(i).y, i % 2 == 1);
            // Stones before a move the solvers found ahead of the line (a block, or a
            // proven win such as the last four), the same move as in the game won.
            std::vector<int> solved;
            for (size_t i = from; i < end; ++i) {
                if (i % 2 == 0) {
                    mivo::Square p = deviate && i == from + 1 ? mivo::Square{0, 14} : image(i);
                    ASSERT_TRUE(again.place(p.x, p.y, false));
                    continue;
                }
                mivo::Choice c = again.choose(limits);
                bool onLine = !deviate || i == from;
                if (onLine && solvedAhead(c.how)) {
                    solved.push_back(static_cast<int>(i));
                } else {
                    EXPECT_EQ(c.how == mivo::How::Learned, onLine)
                        << "symmetry " << symmetry << ", move " << i;
                }
                if (onLine) {
                    EXPECT_TRUE(c.x == image(i).x && c.y == image(i).y) << i;
                }
                again.place(c.x, c.y, true);
                if (!onLine) break;
            }
            if (deviate) continue;
            for (const mivo::OwnMove& m : again.record().moves()) {
                bool ahead = std::find(solved.begin(), solved.end(), m.stones) != solved.end();
                EXPECT_EQ(m.replayed, m.stones >= static_cast<int>(from) && !ahead) << m.stones;
            }
        }
    }
}

// The next win is learned at our first choice that neither came from a won line
// nor is known to have won already, and that the search held only briefly if any
// such is left.
TEST(Learning, TheNextWinIsLearnedWhereTheKnownLineEnds) {
    mivo::LearnedTable table;
    table.recordLoss(1001, 5, 0, mivo::kWonFlag | mivo::kFoldedFlag | 15);
    mivo::GameRecord record;
    auto add = [&](int64_t key, bool chosen, bool replayed, bool fragile) {
        mivo::OwnMove m{key, 5, 0, 0, chosen, chosen, false, false};
        m.replayed = replayed;
        m.fragile = fragile;
        record.add(m);
    };
    add(1000, false, false, true); // handed to us
    add(1001, true, false, true);  // known to have won
    add(1002, true, true, true);   // played from the line
    add(1003, true, true, false);
    EXPECT_EQ(record.nextOfLine(table, 15), -1) << "the line held to the end";
    add(1004, true, false, false);
    EXPECT_EQ(record.nextOfLine(table, 15), 4);
    add(1005, true, false, true);
    EXPECT_EQ(record.nextOfLine(table, 15), 5) << "the move that timing may change";
}

// After our move at 7,7 and the opponent's at 8,8: the line's next move, or none
// when the line is another, says a point off the board or one already taken.
TEST(Learning, AWonLineIsFollowedOnlyOntoAnEmptyPoint) {
    const int n = 15;
    mivo::Board board(n);
    board.place(mivo::pointIndex(7, 7), mivo::kOwn);
    board.place(mivo::pointIndex(8, 8), mivo::kOpponent);
    const mivo::OwnMove m{1, 7 * n + 7, 0, 0, true, true, false, false};
    const uint16_t reply = 8 * n + 8;
    struct Case {
        uint16_t reply, next;
        int expected;
    };
    const Case cases[] = {
        {reply, 3 * n + 2, mivo::pointIndex(2, 3)},
        {reply + 1, 3 * n + 2, -1},                    // the opponent answered otherwise
        {reply, 7 * n + 7, -1},                        // taken
        {reply, static_cast<uint16_t>(n * n + 3), -1}, // off the board
    };
    for (const Case& c : cases)
        EXPECT_EQ(mivo::lineNext(board, m, {c.reply, c.next}), c.expected) << c.next;
    EXPECT_EQ(mivo::lineNext(board, m, {reply}), -1) << "the line has ended";
}

TEST(Learning, AWonLineFitsTheEntryAndOlderEntriesHaveNone) {
    const std::vector<uint16_t> line = {0, 224, 17, 399, 3, 100};
    int64_t w = mivo::lineWord(311, line);
    EXPECT_EQ(w & 0x1FF, 311);
    EXPECT_GE(w, 0);
    EXPECT_EQ(mivo::lineOf(w), line);
    EXPECT_EQ(mivo::lineOf(mivo::lineWord(5, {7, 8})), (std::vector<uint16_t>{7, 8}));
    EXPECT_TRUE(mivo::lineOf(42).empty()) << "an older won entry: the stones alone";
}

TEST(Learning, ALostLineFitsBesideTheBlame) {
    const mivo::OwnMove m{1, 7, 311, 0, true, true, false, false};
    int64_t w = mivo::blameWord(m, mivo::Blame::PassedOn, 12, {224, 0, 17, 399});
    EXPECT_EQ(w & 0xFFFF, 311);
    EXPECT_EQ(w >> 16 & 0xFF, 4);
    EXPECT_EQ(w >> 24 & 0xFF, 12);
    EXPECT_EQ(mivo::lostLineOf(w), (std::vector<uint16_t>{224, 0})) << "reply and our next move";
    EXPECT_TRUE(mivo::lostLineOf(mivo::blameWord(m, mivo::Blame::SearchSaw, 3)).empty())
        << "an older lost entry: no line";
}

// The opponent's open three leaves four blocks, all learned as losing, so one is
// played again; after the opponent's same reply, our move of the game that lost
// from there is not played again, in any orientation.
TEST(Learning, AMovePlayedAgainDoesNotFollowTheLineItLostWith) {
    const int n = 15;
    const mivo::Square opponent[] = {{5, 7}, {6, 7}, {7, 7}}, own[] = {{6, 9}, {9, 5}};
    const mivo::Square blocks[] = {{3, 7}, {4, 7}, {8, 7}, {9, 7}}, reply{11, 11};
    mivo::Limits limits;
    limits.maxNodes = 20000;
    for (int symmetry : {0, 5, 1}) {
        auto image = [&](mivo::Square p) { return mivo::transform(symmetry, p, n); };
        // The same steps in two engines; only the second knows the line.
        mivo::Square next[2];
        for (bool knowsLine : {false, true}) {
            mivo::Engine e;
            e.setDimension(n + 2);
            e.learnedLoaded = true;
            mivo::PositionKeys keys;
            keys.reset(n);
            for (auto p : opponent) {
                e.place(image(p).x, image(p).y, false);
                keys.toggle(image(p).x, image(p).y, mivo::kOpponent);
            }
            for (auto p : own) {
                e.place(image(p).x, image(p).y, true);
                keys.toggle(image(p).x, image(p).y, mivo::kOwn);
            }
            for (auto b : blocks) {
                mivo::Square f = mivo::transform(keys.firstCanonical(), image(b), n);
                e.learned().recordLoss(keys.canonical(), static_cast<uint16_t>(f.y * n + f.x), 0,
                                       mivo::kLostFlag | mivo::kFoldedFlag | n);
            }
            mivo::Choice again = e.choose(limits);
            ASSERT_TRUE(std::any_of(
                std::begin(blocks), std::end(blocks),
                [&](mivo::Square b) { return image(b).x == again.x && image(b).y == again.y; }))
                << "symmetry " << symmetry;
            e.place(again.x, again.y, true);
            const mivo::OwnMove m = e.record().moves().back();
            ASSERT_TRUE(m.cornered);
            e.place(image(reply).x, image(reply).y, false);
            if (knowsLine) {
                auto fold = [&](mivo::Square p) {
                    mivo::Square f = mivo::transform(m.orientation, p, n);
                    return static_cast<uint16_t>(f.y * n + f.x);
                };
                e.learned().recordLoss(m.key, m.kam,
                                       mivo::blameWord(m, mivo::Blame::SearchSaw, 1,
                                                       {fold(image(reply)), fold(next[0])}),
                                       mivo::kLostFlag | mivo::kFoldedFlag | n);
            }
            mivo::Choice c = e.choose(limits);
            ASSERT_EQ(c.how, mivo::How::Search) << "symmetry " << symmetry;
            next[knowsLine] = {c.x, c.y};
        }
        EXPECT_FALSE(next[1].x == next[0].x && next[1].y == next[0].y)
            << "symmetry " << symmetry << ": " << next[0].x << "," << next[0].y << " again";
    }
}

// The judgement on a quiet board, where the check after the game finds no threat:
// the search's scores alone show where the game was lost.
struct Judged {
    const char* name;
    std::vector<int> scores; // of our five moves; kLost, kBad: the search saw the game lost
    int forced;              // a move that was a forced block; -1: none
    int handed;              // a stone handed to us, not chosen; -1: none
    int learnedAt;           // a move whose position has other moves learned as losing
    bool cornered;           // move 1 was played only because all else was learned
    int blamed;
    mivo::Blame why;
};

constexpr int kLost = -mivo::kMate - 10;                 // proven
constexpr int kBad = -mivo::kLessonTuning.lostScore - 1; // as good as lost

class Judgement : public ::testing::TestWithParam<Judged> {};

TEST_P(Judgement, BlamesTheEarliestLostMoveAndClimbs) {
    const Judged& c = GetParam();
    mivo::Board board(15);
    mivo::Budget budget;
    mivo::Threats threats(board, budget);
    mivo::LearnedTable table;
    mivo::GameRecord record;
    for (int i = 0; i < 5; ++i) {
        board.place(mivo::pointIndex(1 + 3 * i, 1), mivo::BLACK); // far apart: no threats
        bool chosen = i != c.handed;
        record.add({1000 + i, static_cast<uint16_t>(i), board.stones(),
                    c.scores[static_cast<size_t>(i)], chosen, chosen, i == c.forced,
                    i == 1 && c.cornered});
        board.place(mivo::pointIndex(1 + 3 * i, 13), mivo::WHITE);
    }
    for (int k = 0; c.learnedAt >= 0 && k < mivo::kLessonTuning.climbAfter; ++k)
        table.recordLoss(1000 + c.learnedAt, static_cast<uint16_t>(100 + k), 0,
                         mivo::kLostFlag | mivo::kFoldedFlag | 15);
    uint64_t hash = board.hash();
    mivo::Verdict v = record.judge(board, threats, budget, table);
    EXPECT_EQ(v.move, c.blamed) << c.name;
    EXPECT_EQ(v.blame, c.why) << c.name;
    EXPECT_EQ(board.stones(), 10) << c.name;
    EXPECT_EQ(board.hash(), hash) << c.name << ": the board is left as it was";
}

using mivo::Blame;

// clang-format off
const Judged kJudged[] = {
    // name                               scores of our five moves   forced handed learnedAt cornered blamed why
    {"nothing_seen",                        {10, 20, 30, 40, 50},           -1, -1, -1, false, 4, Blame::LastMove},
    {"seen_from_move_2",                    {10, 20, kBad, kLost, kLost},   -1, -1, -1, false, 1, Blame::SearchSaw},
    {"a_worse_score_is_not_yet_lost",       {10, 20, kBad + 2, kBad, kLost}, -1, -1, -1, false, 2, Blame::SearchSaw},
    {"run_out_of_moves",                    {10, 20, kLost, kLost, kLost},  -1, -1, 1, false, 0, Blame::Climbed},
    {"cornered",                            {10, 20, kLost, kLost, kLost},  -1, -1, -1, true, 0, Blame::Climbed},
    {"a_forced_block_passes_the_loss_back", {10, 20, 30, kLost, kLost},     2, -1, -1, false, 1, Blame::SearchSaw},
    {"climbs_past_a_forced_block",          {10, 20, 30, 40, kLost},        2, -1, 3, false, 1, Blame::Climbed},
    {"no_choice_before_to_climb_to",        {10, 20, kLost, kLost, kLost},  -1, 0, 1, false, 1, Blame::SearchSaw},
    {"cornered_with_nothing_to_climb_to",   {10, 20, kLost, kLost, kLost},  -1, 0, -1, true, 2, Blame::PassedOn},
    {"a_stone_handed_to_us_is_not_blamed",  {10, 20, kLost, kLost, kLost},  -1, 1, -1, false, 2, Blame::SearchSaw},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, Judgement, ::testing::ValuesIn(kJudged),
                         [](const auto& judged) { return std::string(judged.param.name); });

struct Ending {
    const char* name;
    const char* stones; // placed in this order: X first, then O, alternating
    bool lost;
};

class GameEnd : public ::testing::TestWithParam<Ending> {};

TEST_P(GameEnd, LeavesAnEntryOnlyForALoss) {
    const Ending& c = GetParam();
    bersr(17);
    deska();
    Stones s = parseStones(c.stones);
    auto at = [](Point p) { return static_cast<uint16_t>((p.y + 1) * 17 + p.x + 1); };
    for (size_t i = 0; i < std::max(s.own.size(), s.opponent.size()); ++i) {
        if (i < s.opponent.size()) hrejX(at(s.opponent[i]));
        if (i < s.own.size()) hrejO(at(s.own[i]));
    }
    int32_t index = dejhidx0();
    EXPECT_EQ(index >= 0, c.lost) << c.name;
    EXPECT_EQ(dejhidx0(), index);
    if (index < 0) return;
    EXPECT_EQ(dejfg(index), mivo::kLostFlag | mivo::kFoldedFlag | 15);
    berhidx0(-1);
    EXPECT_EQ(dejhidx0(), -1) << "a saved entry is not pending again";
    restart();
    EXPECT_EQ(dejhidx0(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, GameEnd,
    ::testing::Values(Ending{"five_on_the_board", "X 3,3 4,3 5,3 6,3 7,3 O 9,9 9,10 10,9 12,12",
                             true},
                      Ending{"five_left_to_play", "X 3,3 4,3 5,3 6,3 O 9,9 9,10 10,9 3,4", true},
                      Ending{"our_five", "X 3,3 4,3 5,3 12,1 O 9,9 9,10 9,11 9,12 9,13", false},
                      Ending{"undecided", "X 3,3 4,3 O 9,9 9,10", false}));

} // namespace

namespace {

using mivo::LearnedEntry;
using mivo::LearnedTable;

int32_t fill(LearnedTable& t, int32_t from, int32_t count) {
    for (int32_t i = from; i < from + count; ++i) t.at(i) = LearnedEntry{i, 1, 0, 0, 0xC0 | 15};
    return from + count;
}

TEST(LearnedTable, FullTableLetsTheOldestGoAndKeepsThePending) {
    LearnedTable t;
    auto cap = static_cast<int32_t>(mivo::kMaxEntries);
    fill(t, 0, cap);
    t.setPending(3);
    t.at(7).hod = 5; // replayed again: fresh
    t.touch(9);      // met in play: fresh
    fill(t, cap, 50);
    EXPECT_LE(t.size(), mivo::kMaxEntries);
    EXPECT_GE(t.size(), mivo::kMaxEntries - mivo::kMaxEntries / 16);
    EXPECT_EQ(t.get(0).hod, 0) << "the oldest goes first";
    for (int32_t kept : {3, 7, 9, cap, cap + 49}) EXPECT_EQ(t.get(kept).key, kept) << kept;
    EXPECT_EQ(t.get(7).hod, 5);

    int32_t index = t.recordLoss(42, 17, 0, 0xC0 | 15);
    EXPECT_EQ(t.pending(), index);
    fill(t, cap + 50, cap); // a whole table more: the pending entry stays
    EXPECT_EQ(t.get(index).key, 42);
    EXPECT_EQ(t.get(index).kam, 17);
    t.clear();
    EXPECT_EQ(t.size(), 1u) << "emptied for a load, but for the entry still to be saved";
    EXPECT_EQ(t.get(index).hod, 1);
}

TEST(LearnedTable, LessonsAreFoundByPositionThroughEveryChange) {
    LearnedTable t;
    int32_t a = t.recordLoss(100, 1, 0, 0xC0 | 15);
    int32_t b = t.recordLoss(100, 2, 0, 0xC0 | 15);
    EXPECT_EQ(t.recordLoss(100, 1, 0, 0xC0 | 15), a) << "one entry per position and move";
    EXPECT_EQ(t.get(a).hod, 2);
    t.recordLoss(200, 1, 0, 0xC0 | 15);
    EXPECT_EQ(t.lessons(100).size(), 2u);
    t.at(b).key = 300; // a replayed record may move an entry to another position
    EXPECT_EQ(t.lessons(100).size(), 1u);
    EXPECT_EQ(t.lessons(300).size(), 1u);
    EXPECT_TRUE(t.lessons(400).empty());
}

TEST(Symmetry, EightImagesShareOneKeyAndMovesMapBack) {
    const int n = 15;
    const mivo::Square stones[] = {{7, 7}, {8, 6}, {3, 11}, {0, 14}};
    std::vector<int64_t> keys;
    for (int s = 0; s < mivo::kSymmetries; ++s) {
        mivo::PositionKeys k;
        k.reset(n);
        for (size_t i = 0; i < std::size(stones); ++i) {
            mivo::Square p = mivo::transform(s, stones[i], n);
            k.toggle(p.x, p.y, i % 2 ? mivo::WHITE : mivo::BLACK);
        }
        keys.push_back(k.canonical());
        for (const auto& p : stones) {
            mivo::Square back = mivo::untransform(s, mivo::transform(s, p, n), n);
            EXPECT_EQ(back.x, p.x);
            EXPECT_EQ(back.y, p.y);
        }
    }
    for (int64_t k : keys) EXPECT_EQ(k, keys[0]);
    mivo::PositionKeys other;
    other.reset(n);
    other.toggle(7, 7, mivo::WHITE);
    EXPECT_NE(other.canonical(), keys[0]);
}

} // namespace

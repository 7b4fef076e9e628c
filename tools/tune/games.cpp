/*
 * Plays the engine against itself and stores the games as lines of text. playGame picks an
 * opening, lets two engines move in turn under a node limit, and notes which quiet positions to
 * sample and what the search said of them. gameLine writes such a game and parseGame reads it
 * back, so a change to the format must be made in both. Scores and sampled plies share their
 * index, an order that playing, writing and parsing all keep.
 */
#include "games.h"

#include "board.h"
#include "engine.h"
#include "search.h"
#include "splitmix.h"

#include <cstdio>
#include <istream>
#include <sstream>
#include <stdexcept>

namespace tune {

// Accepts digits only, at most 20 of them, the length of the largest uint64_t. into is written
// only on success.
bool parseCount(const std::string& text, uint64_t& into) {
    if (text.empty() || text.size() > 20) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        auto digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, as the product could wrap. With v = 1844674407370955161, a
        // digit of 5 just fits and a 6 is refused.
        if (v > (UINT64_MAX - digit) / 10) return false;
        v = v * 10 + digit;
    }
    into = v;
    return true;
}

// Reads "i/n" with i counted from 0: "0/4" to "3/4" pass, "4/4" fails, and i >= n also refuses n =
// 0. A second slash fails in parseCount.
bool parsePart(const std::string& text, unsigned& part, unsigned& parts) {
    size_t slash = text.find('/');
    uint64_t i = 0, n = 0;
    if (slash == std::string::npos || !parseCount(text.substr(0, slash), i) ||
        !parseCount(text.substr(slash + 1), n) || n > UINT_MAX || i >= n)
        return false;
    part = static_cast<unsigned>(i);
    parts = static_cast<unsigned>(n);
    return true;
}

// A 15-board game won by Black, with moves 7,7 and 8,8, sampled at ply 1 without a score, becomes
// "15 1 1 7,7 8,8 | -". The "-" for no plies holds the field's place, so that the first move is
// not read as the plies.
std::string gameLine(const Game& g) {
    std::ostringstream out;
    out << g.size << ' ' << g.blackScore << ' ';
    if (g.sampled.empty()) out << '-';
    for (size_t i = 0; i < g.sampled.size(); ++i) out << (i ? "," : "") << g.sampled[i];
    for (Point p : g.moves) out << ' ' << p.x << ',' << p.y;
    if (g.scores.empty()) return out.str();
    out << " |";
    for (size_t i = 0; i < g.scores.size(); ++i) {
        out << (i ? ',' : ' ');
        if (g.scores[i] == kNoScore)
            out << '-';
        else
            out << g.scores[i];
    }
    return out.str();
}

namespace {

// The field after "|": a score or "-" for each sampled position, and nothing after.
bool parseScores(std::istream& in, Game& g, std::string& error) {
    std::string field, rest, item;
    if (!(in >> field) || (in >> rest)) return error = "no single field of scores", false;
    std::istringstream list(field);
    while (std::getline(list, item, ',')) {
        if (item == "-") {
            g.scores.push_back(kNoScore);
            continue;
        }
        size_t used = 0;
        int v = 0;
        // A failed conversion leaves used at 0, which the length test below refuses; "12x" fails
        // there too, with 2 of 3 characters used. An empty item has length 0 as well and needs its
        // own test.
        try {
            v = std::stoi(item, &used);
        } catch (const std::exception&) {
        }
        if (item.empty() || used != item.size() || v == kNoScore)
            return error = "a score that is no number: " + item, false;
        g.scores.push_back(v);
    }
    if (g.scores.size() != g.sampled.size())
        return error = "not one score for each sampled position", false;
    return true;
}

} // namespace

bool parseGame(const std::string& line, Game& g, std::string& error) {
    std::istringstream in(line);
    std::string plies;
    g = Game{};
    if (!(in >> g.size >> g.blackScore >> plies) || g.size < mivo::kMinSize ||
        g.size > mivo::kMaxSize)
        return error = "no size, score and plies", false;
    if (g.blackScore != 0 && g.blackScore != 0.5 && g.blackScore != 1)
        return error = "a score other than 0, 0.5 or 1", false;
    std::string word;
    bool scored = false;
    while (in >> word) {
        // Leaves the stream just behind the bar, where parseScores takes over.
        if ((scored = word == "|")) break;
        Point p{-1, -1};
        char comma = 0;
        std::istringstream(word) >> p.x >> comma >> p.y;
        if (comma != ',' || p.x < 0 || p.y < 0 || p.x >= g.size || p.y >= g.size)
            return error = "a move off the board: " + word, false;
        g.moves.push_back(p);
    }
    // The plies come before the moves in the line but are checked after them, because their bound
    // is the number of moves. A ply equal to that number is the final position.
    if (plies != "-") {
        std::istringstream list(plies);
        int ply;
        while (list >> ply) {
            if (ply < 0 || ply > static_cast<int>(g.moves.size()))
                return error = "a sampled ply beyond the game", false;
            g.sampled.push_back(ply);
            list.ignore(1, ',');
        }
    }
    if (scored && !parseScores(in, g, error)) return false;
    return true;
}

std::vector<Game> readGames(std::istream& in) {
    std::vector<Game> games;
    std::string line, error;
    // Blank lines are skipped but still counted, so the number in an error is the line's place in
    // the input.
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty()) continue;
        Game g;
        if (!parseGame(line, g, error))
            throw std::runtime_error("line " + std::to_string(n) + ": " + error);
        games.push_back(std::move(g));
    }
    return games;
}

namespace {

using mivo::splitmix;

// Two engines, one a side, each seeing its own stones as its own, and a board of
// the true colours for the rules. The engines keep their default hash table: a
// memory limit would size it by what the process holds, and so change the games.
struct Table {
    mivo::Engine side[2];
    mivo::Board board;
    Table(int size, const mivo::SearchSettings& settings) : board(size) {
        for (auto& e : side) {
            e.configure(settings);
            e.setDimension(size + 2);
        }
    }
    mivo::Stone toMove() const { return board.stones() % 2 ? mivo::WHITE : mivo::BLACK; }
    // Puts the stone on both engines' boards and on the true one, or changes nothing and returns
    // false if the point is taken. The colour is read before the stone is placed, since toMove
    // follows the stone count. Callers must check the bounds first.
    bool play(Point p) {
        int index = mivo::pointIndex(p.x, p.y);
        if (!board.empty(index)) return false;
        bool black = toMove() == mivo::BLACK;
        side[0].place(p.x, p.y, black);
        side[1].place(p.x, p.y, !black);
        board.place(index, toMove());
        return true;
    }
    mivo::Choice think(uint64_t nodes) {
        mivo::Limits limits;
        limits.maxNodes = nodes;
        return side[board.stones() % 2].choose(limits);
    }
};

constexpr int kRandomStonesMin = 3, kRandomStonesMax = 5;

// Stones near the centre, each within two of one already placed.
std::vector<Point> randomOpening(const SelfPlay& s, int size, uint64_t& rng) {
    // Draws whole openings until one passes, with no limit on the attempts; a negative s.balanced
    // would therefore never end.
    for (;;) {
        Table t(size, s.search);
        std::vector<Point> moves{{size / 2, size / 2}};
        t.play(moves[0]);
        int stones = kRandomStonesMin +
                     static_cast<int>(splitmix(rng) % (kRandomStonesMax - kRandomStonesMin + 1));
        while (static_cast<int>(moves.size()) < stones) {
            Point base = moves[splitmix(rng) % moves.size()];
            // Offsets run from -2 to 2. The braces fix the order of the two draws, x before y, so
            // a seed gives the same opening again.
            Point p{base.x + static_cast<int>(splitmix(rng) % 5) - 2,
                    base.y + static_cast<int>(splitmix(rng) % 5) - 2};
            if (p.x < 0 || p.y < 0 || p.x >= size || p.y >= size || !t.play(p)) continue;
            moves.push_back(p);
        }
        mivo::Stone me = t.toMove();
        if (t.board.hasThreat(mivo::other(me), mivo::T_B4)) continue;
        mivo::Choice c = t.think(3000);
        // Besides a small score, the choice must come from the ordinary search; a position settled
        // in another way is thrown away.
        if (c.how == mivo::How::Search && std::abs(c.score) <= s.balanced) return moves;
    }
}

// A position worth learning from: no four on the board, and the side to move
// cannot make an open four (the search settles those without the evaluation).
bool quiet(const mivo::Board& b, mivo::Stone toMove) {
    using namespace mivo;
    return b.winner() == EMPTY && !b.hasThreat(BLACK, T_FIVE) && !b.hasThreat(WHITE, T_FIVE) &&
           !b.hasThreat(toMove, T_FLEX4);
}

// What the engine's choice says of the position, when it searched or solved it.
int scoreOf(const mivo::Choice& c) {
    using mivo::How;
    return c.how == How::Search || c.how == How::Vcf || c.how == How::Vct ? c.score : kNoScore;
}

} // namespace

Game playGame(const SelfPlay& s, uint64_t index) {
    // The random state comes from the seed and the index alone, so a game's draws do not depend on
    // which games were played before it.
    uint64_t rng = s.seed * 0x100000001B3ull ^ (index + 1) * 0xC2B2AE3D27D4EB4Full;
    splitmix(rng);
    Game g;
    g.size = splitmix(rng) % 4 == 0 ? 20 : 15;
    const auto& committed = g.size == 20 ? s.openings20 : s.openings15;
    std::vector<Point> opening;
    // Even indices walk through the committed openings, odd ones draw at random. Halving the index
    // stops the walk from skipping entries: 0, 2 and 4 select 0, 1 and 2.
    if (index % 2 == 0 && !committed.empty())
        opening = committed[(index / 2) % committed.size()];
    else
        opening = randomOpening(s, g.size, rng);
    // One budget for the whole game and both sides, both ends included. maxNodes must not be below
    // minNodes.
    uint64_t nodes = s.minNodes + splitmix(rng) % (s.maxNodes - s.minNodes + 1);
    Table t(g.size, s.search);
    for (Point p : opening)
        if (t.play(p)) g.moves.push_back(p);
    while (t.board.winner() == mivo::EMPTY && !t.board.full()) {
        // A number is drawn only for quiet positions, so changing what counts as quiet also shifts
        // the later draws of the game.
        bool sample = quiet(t.board, t.toMove()) && splitmix(rng) % s.sampleOneIn == 0;
        // The stone count equals the number of recorded moves, so it is the ply at which samplesOf
        // meets this position, and the plies ascend as its replay needs.
        if (sample) g.sampled.push_back(t.board.stones());
        mivo::Choice c = t.think(nodes);
        if (sample) g.scores.push_back(scoreOf(c));
        Point p{c.x, c.y};
        // The sign is tested before play, which would turn the coordinates into a board index.
        if (c.x < 0 || !t.play(p)) throw std::runtime_error("the engine gave no legal move");
        g.moves.push_back(p);
    }
    mivo::Stone w = t.board.winner();
    // A full board without a winner counts as a draw.
    g.blackScore = w == mivo::BLACK ? 1 : w == mivo::WHITE ? 0 : 0.5;
    return g;
}

} // namespace tune
